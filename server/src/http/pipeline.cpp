/*
 * Takes a request from its headers to a finished answer in two steps. admit settles what the
 * headers can decide: route, client version, body size and caller. It leaves either a refusal,
 * already finished, or an Admission that handle uses to run the handler or serve a static file.
 * The one-argument handle runs both steps on a complete request. Every answer passes through
 * finish once, which adds the common headers and writes the log line.
 */
#include "http/pipeline.h"

#include "core/crypto.h"
#include "core/version.h"
#include "http/envelope.h"

#include <boost/json.hpp>
#include <spdlog/spdlog.h>

namespace fx::http {

std::string newCorrelationId() { return crypto::randomToken(12); }

namespace {
// "/api" must end the path or be followed by a slash, so "/apiary" is not taken for an API path.
bool isApi(std::string_view path) { return path == "/api" || path.starts_with("/api/"); }

// The answer to the exception being handled: a refusal as it stands; anything else is a bug, logged
// with its cause and answered without it.
Response errorAnswer(const std::string& cid, const std::string& routeName) {
  try {
    // Rethrows the exception being handled so the clauses below can sort it by type. It must be
    // called from within a catch block; with no exception in flight, a bare throw ends the
    // process.
    throw;
  } catch (const ApiError& e) {
    return errorResponse(e, cid);
  } catch (const std::exception& e) {
    spdlog::error("{} {}: unexpected failure: {}", cid, routeName, e.what());
  } catch (...) {
    spdlog::error("{} {}: unexpected failure", cid, routeName);
  }
  return errorResponse(ApiError(ErrorType::INTERNAL, "Internal server error"), cid);
}
}  // namespace

Pipeline::Pipeline(const Router& router, PipelineOptions options, Authenticator authenticate)
    : router_(router), options_(std::move(options)), authenticate_(std::move(authenticate)) {
  if (options_.webRoot) files_ = std::make_unique<StaticFiles>(*options_.webRoot, options_.strictTransport);
}

void Pipeline::addCors(const Request& req, Response& res) const {
  const auto origin = req.header("Origin");
  // An origin that is not listed gets its answer without CORS headers, and the browser then
  // withholds it from the page.
  if (!origin || !options_.corsOrigins.contains(*origin)) return;
  res.headers["Access-Control-Allow-Origin"] = *origin;
  res.headers["Access-Control-Allow-Credentials"] = "true";
  res.headers["Access-Control-Expose-Headers"] = "Content-Disposition, X-Correlation-Id";
  // The answer depends on the caller's origin, so a cache must not reuse it for another.
  res.headers["Vary"] = "Origin";
}

Response Pipeline::finish(const Request& req, const Admission& a, Response res) const {
  addCors(req, res);
  res.headers["X-Correlation-Id"] = a.correlationId;
  const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - a.started).count();
  spdlog::info("{} {} {} {:.1f}ms {}", req.method, a.routeName, res.status, ms, a.correlationId);
  return res;
}

Admission Pipeline::admit(const Request& head, std::optional<std::uint64_t> bodyLength) const {
  Admission a;
  a.started = std::chrono::steady_clock::now();
  a.correlationId = newCorrelationId();
  const std::string_view path = head.path;
  if (isApi(path)) {
    a.routeName = "/api";
    try {
      // Dropping the four characters of "/api" leaves the path as routes write it: "/api/x"
      // becomes "/x", and a bare "/api" becomes empty.
      admitApi(head, path.substr(4), bodyLength, a);
    } catch (...) {
      a.refusal = finish(head, a, errorAnswer(a.correlationId, a.routeName));
    }
  } else {
    // "static" is chosen only when files_ exists; handle relies on this when it calls
    // files_->serve.
    a.routeName = files_ && (head.method == "GET" || head.method == "HEAD") ? "static" : "unmatched";
    if (bodyLength && *bodyLength > a.maxBody) a.refusal = finish(head, a, errorResponse(payloadTooLarge(), a.correlationId));
  }
  return a;
}

void Pipeline::admitApi(const Request& req, std::string_view apiPath, std::optional<std::uint64_t> bodyLength,
                        Admission& a) const {
  // A preflight is neither routed nor authenticated, as browsers send it without credentials. Its
  // route stays null, which handleApi takes as the sign of a preflight.
  if (req.method == "OPTIONS") {
    a.routeName = "preflight";
  } else {
    if (!options_.minClientVersion.empty()) {
      const auto v = req.header("X-App-Version");
      // A request without X-App-Version is let through; only a stated older version is refused.
      if (v && compareVersions(*v, options_.minClientVersion) < 0) {
        a.routeName = "upgrade-required";
        throw ApiError(ErrorType::UPGRADE_REQUIRED, "Upgrade required",
                       boost::json::object{{"minVersion", options_.minClientVersion}, {"currentVersion", *v}});
      }
    }
    auto m = router_.match(req.method, apiPath);
    if (!m.route) {
      a.routeName = "unmatched";
      // A path that exists under another method answers 405, an unknown path NOT_FOUND.
      if (m.pathKnown) throw ApiError(ErrorType::BAD_REQUEST, "Method not allowed").withStatus(405);
      throw ApiError(ErrorType::NOT_FOUND, "Route not found");
    }
    a.routeName = "/api" + m.route->pattern;
    a.route = m.route;
    a.params = std::move(m.params);
    // The route's own limit replaces the default before the size check below. When the length is
    // not known, that check is skipped here.
    a.maxBody = m.route->maxBody;
  }
  // The size first: it needs no database.
  if (bodyLength && *bodyLength > a.maxBody) throw payloadTooLarge();
  if (a.route && a.route->access != Access::Public) {
    // The principal is set only for routes that are not public, so Context::user() throws in a
    // public route's handler.
    a.principal = authenticate_(req);
    if (a.route->access == Access::Admin && !isAdmin(a.principal->role))
      throw ApiError(ErrorType::FORBIDDEN, "FORBIDDEN").withCode("AUTH_INSUFFICIENT_PERMISSIONS");
  }
}

Response Pipeline::handle(const Request& req) const {
  auto a = admit(req, req.body.size());
  // A refusal has already been through finish in admit; passing it on again would log the request
  // twice.
  if (a.refusal) return std::move(*a.refusal);
  return handle(req, std::move(a));
}

// The admission must come from admit for this same request and hold no refusal, because the route,
// parameters and caller in it are used without another check.
Response Pipeline::handle(const Request& req, Admission a) const {
  Response res;
  if (isApi(req.path)) {
    try {
      res = handleApi(req, a);
    } catch (...) {
      res = errorAnswer(a.correlationId, a.routeName);
    }
  } else if (auto file = a.routeName == "static" ? files_->serve(req.path) : std::nullopt) {
    res = std::move(*file);
  } else {
    res = errorResponse(ApiError(ErrorType::NOT_FOUND, a.routeName == "static" ? "NOT_FOUND" : "Route not found"),
                        a.correlationId);
  }
  return finish(req, a, std::move(res));
}

Response Pipeline::handleApi(const Request& req, Admission& a) const {
  if (!a.route) {  // a preflight: the only API request admitted without a route
    Response r = Response::noContent();
    std::string allow = "OPTIONS";
    for (const auto& m : router_.methods(req.path.substr(4))) allow += ", " + m;
    r.headers["Access-Control-Allow-Methods"] = allow;
    // The headers the browser asks for are echoed back; the fixed list serves when it names none.
    r.headers["Access-Control-Allow-Headers"] =
        req.header("Access-Control-Request-Headers").value_or("Authorization, Content-Type, X-App-Version, X-App-Platform");
    r.headers["Access-Control-Max-Age"] = "600";
    return r;
  }
  // The parameters and principal are moved out of the admission, but the correlation id is copied
  // because finish still needs it.
  Context ctx{req, std::move(a.params), a.correlationId, std::move(a.principal), options_.maxJsonBody};
  return a.route->handler(ctx);
}

}  // namespace fx::http
