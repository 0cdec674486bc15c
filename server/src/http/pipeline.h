#pragma once
// Everything between the transport and a handler: correlation id, CORS, the minimum client version,
// routing, the session check, error answers and the request log. No transport types here, so tests
// can drive it directly.
//
// A request is taken in two steps: its head (line and headers) is routed and its caller checked
// before any of its body is read, which tells how large a body the route reads; then the whole
// request is handled.
#include "http/router.h"
#include "http/static_files.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <set>
#include <string>

namespace fx::http {

// Checks the bearer token of a request and tells who is calling; throws UNAUTHORIZED otherwise.
using Authenticator = std::function<Principal(const Request&)>;

struct PipelineOptions {
  std::string minClientVersion;       // empty: no minimum
  std::set<std::string> corsOrigins;  // exact origins allowed with credentials
  std::optional<std::filesystem::path> webRoot;
  bool strictTransport = false;       // the web edition is served over HTTPS (HSTS)
  std::size_t maxJsonBody = kMaxJsonBody;
};

// What the head of a request decided.
struct Admission {
  std::optional<Response> refusal;    // the answer, without reading the body
  std::size_t maxBody = kMaxJsonBody; // otherwise: the largest body the route reads
  // Kept for handle().
  std::string correlationId;
  std::chrono::steady_clock::time_point started;
  std::string routeName;
  const Route* route = nullptr;
  std::map<std::string, std::string, std::less<>> params;
  std::optional<Principal> principal;
};

class Pipeline {
 public:
  Pipeline(const Router& router, PipelineOptions options, Authenticator authenticate);
  // Routes a request's head and checks its caller; `bodyLength` is the length it announces, if any.
  Admission admit(const Request& head, std::optional<std::uint64_t> bodyLength) const;
  // Answers a request admitted on its head, once its body has been read.
  Response handle(const Request& req, Admission admission) const;
  // Both steps, for a request read whole.
  Response handle(const Request& req) const;

 private:
  void admitApi(const Request& req, std::string_view apiPath, std::optional<std::uint64_t> bodyLength, Admission& a) const;
  Response handleApi(const Request& req, Admission& a) const;
  // Adds CORS and the correlation id to an answer, and writes the request's log line.
  Response finish(const Request& req, const Admission& a, Response res) const;
  void addCors(const Request& req, Response& res) const;

  const Router& router_;
  PipelineOptions options_;
  Authenticator authenticate_;
  std::unique_ptr<StaticFiles> files_;
};

std::string newCorrelationId();

}  // namespace fx::http
