#pragma once
// Everything between the transport and a handler: correlation id, CORS, the minimum client version,
// routing, the session check, error answers and the request log. No transport types here, so tests
// can drive it directly.
#include "http/router.h"
#include "http/static_files.h"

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
  std::size_t maxJsonBody = kMaxJsonBody;
};

class Pipeline {
 public:
  Pipeline(const Router& router, PipelineOptions options, Authenticator authenticate);
  Response handle(const Request& req) const;

 private:
  Response handleApi(const Request& req, std::string_view apiPath, const std::string& cid, std::string& routeName) const;
  void addCors(const Request& req, Response& res) const;

  const Router& router_;
  PipelineOptions options_;
  Authenticator authenticate_;
  std::unique_ptr<StaticFiles> files_;
};

std::string newCorrelationId();

}  // namespace fx::http
