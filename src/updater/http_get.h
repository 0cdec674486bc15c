#pragma once
// One blocking HTTP(S) GET, for the updater's worker threads.
#include <atomic>
#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fx::shell::updater {

struct HttpOptions {
  std::vector<std::string> headers;  // extra "Name: value" lines
  std::optional<std::chrono::milliseconds> timeout;
  std::string proxy;                 // empty: none beyond the environment's
  std::string caFile;                // extra trust anchors (PEM); empty: the system's store
  const std::atomic<bool>* cancel = nullptr;
};

struct HttpProgress {
  std::function<void(std::optional<std::uint64_t> contentLength)> started;
  std::function<void(std::size_t chunkLength)> chunk;
  std::function<void()> finished;  // the whole body has arrived
};

struct HttpAnswer {
  long status = 0;
  std::string body;
};

// Throws UpdateError when the request cannot be made (name, connection, TLS, timeout, cancel).
HttpAnswer httpGet(const std::string& url, const std::string& accept, const HttpOptions& options,
                   const HttpProgress& progress = {});

}  // namespace fx::shell::updater
