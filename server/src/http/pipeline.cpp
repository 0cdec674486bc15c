#include "http/pipeline.h"

#include "core/crypto.h"
#include "core/version.h"
#include "http/envelope.h"

#include <boost/json.hpp>
#include <spdlog/spdlog.h>

#include <chrono>

namespace fx::http {

std::string newCorrelationId() { return crypto::randomToken(12); }

Pipeline::Pipeline(const Router& router, PipelineOptions options, Authenticator authenticate)
    : router_(router), options_(std::move(options)), authenticate_(std::move(authenticate)) {
  if (options_.webRoot) files_ = std::make_unique<StaticFiles>(*options_.webRoot);
}

void Pipeline::addCors(const Request& req, Response& res) const {
  const auto origin = req.header("Origin");
  if (!origin || !options_.corsOrigins.contains(*origin)) return;
  res.headers["Access-Control-Allow-Origin"] = *origin;
  res.headers["Access-Control-Allow-Credentials"] = "true";
  res.headers["Access-Control-Expose-Headers"] = "Content-Disposition, X-Correlation-Id";
  res.headers["Vary"] = "Origin";
}

Response Pipeline::handle(const Request& req) const {
  const auto started = std::chrono::steady_clock::now();
  const auto cid = newCorrelationId();
  std::string routeName;
  Response res;

  const std::string_view path = req.path;
  if (path == "/api" || path.starts_with("/api/")) {
    res = handleApi(req, path.substr(4), cid, routeName);
  } else if (files_ && (req.method == "GET" || req.method == "HEAD")) {
    routeName = "static";
    if (auto r = files_->serve(path)) res = std::move(*r);
    else res = errorResponse(ApiError(ErrorType::NOT_FOUND, "NOT_FOUND"), cid);
  } else {
    routeName = "unmatched";
    res = errorResponse(ApiError(ErrorType::NOT_FOUND, "Route not found"), cid);
  }

  addCors(req, res);
  res.headers["X-Correlation-Id"] = cid;
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  spdlog::info("{} {} {} {:.1f}ms {}", req.method, routeName, res.status, ms, cid);
  return res;
}

Response Pipeline::handleApi(const Request& req, std::string_view apiPath, const std::string& cid,
                             std::string& routeName) const {
  routeName = "/api";
  try {
    if (req.method == "OPTIONS") {
      routeName = "preflight";
      Response r = Response::noContent();
      auto methods = router_.methods(apiPath);
      std::string allow = "OPTIONS";
      for (const auto& m : methods) allow += ", " + m;
      r.headers["Access-Control-Allow-Methods"] = allow;
      r.headers["Access-Control-Allow-Headers"] =
          req.header("Access-Control-Request-Headers")
              .value_or("Authorization, Content-Type, X-App-Version, X-App-Platform");
      r.headers["Access-Control-Max-Age"] = "600";
      return r;
    }
    if (!options_.minClientVersion.empty()) {
      const auto v = req.header("X-App-Version");
      if (v && compareVersions(*v, options_.minClientVersion) < 0) {
        routeName = "upgrade-required";
        throw ApiError(ErrorType::UPGRADE_REQUIRED, "Upgrade required",
                       boost::json::object{{"minVersion", options_.minClientVersion}, {"currentVersion", *v}});
      }
    }
    auto m = router_.match(req.method, apiPath);
    if (!m.route) {
      routeName = "unmatched";
      if (m.pathKnown)
        throw ApiError(ErrorType::BAD_REQUEST, "Method not allowed").withStatus(405);
      throw ApiError(ErrorType::NOT_FOUND, "Route not found");
    }
    routeName = "/api" + m.route->pattern;
    Context ctx{req, std::move(m.params), cid, std::nullopt, options_.maxJsonBody};
    if (m.route->access != Access::Public) {
      ctx.principal = authenticate_(req);
      if (m.route->access == Access::Admin && !isAdmin(ctx.principal->role))
        throw ApiError(ErrorType::FORBIDDEN, "FORBIDDEN").withCode("AUTH_INSUFFICIENT_PERMISSIONS");
    }
    return m.route->handler(ctx);
  } catch (const ApiError& e) {
    return errorResponse(e, cid);
  } catch (const std::exception& e) {
    spdlog::error("{} {}: unexpected failure: {}", cid, routeName, e.what());
    return errorResponse(ApiError(ErrorType::INTERNAL, "Internal server error"), cid);
  } catch (...) {
    spdlog::error("{} {}: unexpected failure", cid, routeName);
    return errorResponse(ApiError(ErrorType::INTERNAL, "Internal server error"), cid);
  }
}

}  // namespace fx::http
