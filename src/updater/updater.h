#pragma once
// Checking for a newer release and installing it. Both calls block: the shell runs them on worker
// threads, never on the window's event loop.
#include "updater/http_get.h"
#include "updater/manifest.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fx::shell::updater {

struct Config {
  std::string endpoint;   // URL template, see endpoint.h
  std::string publicKey;  // base64 of the minisign public-key file that signs packages
  std::string currentVersion;
  std::string target;     // operating system
  std::string arch;       // processor architecture
  std::filesystem::path installedProgram;  // what an installed package replaces
  std::string caFile;     // extra trust anchors for HTTPS; empty: the system's store
};

struct CheckOptions {
  HttpOptions http;
  std::string target;  // replaces the configured operating system when set
};

struct Update {
  std::string currentVersion;
  std::string target;  // the platform key the release was picked for
  Release release;
};

// GETs the endpoint (Accept: application/json). 204, or a release that is not newer than the running
// version, is no update. Throws UpdateError on any failure.
std::optional<Update> check(const Config& config, const CheckOptions& options);

// GETs the package (Accept: application/octet-stream) with progress, verifies its signature with the
// configured key, and only then installs it. Throws UpdateError; nothing is installed on failure.
void downloadAndInstall(const Config& config, const Update& update, const HttpOptions& http,
                        const HttpProgress& progress);

}  // namespace fx::shell::updater
