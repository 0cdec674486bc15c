// Whole requests through the server's pipeline, as the listener hands them over: routing, the session
// check, JSON and multipart bodies, list queries, handlers and their SQL, on a fresh SQLite database
// with one signed-in workspace. No answer may be a 5xx, and every refusal must be an error envelope.
//
// Input: a route byte, an options byte, then lines. Usually the route byte picks an entry of the route
// table (so every route added later is fuzzed too) and the lines are: the text put into its {parameters},
// the query string, the body. With the raw option the lines are: any target, the body.
// FERROVEX_FUZZ_VERBOSE=1 prints each request and its answer (to see where an input goes).
#include "app/server_app.h"
#include "core/crypto.h"
#include "core/json.h"
#include "db/migrations.h"
#include "fuzz_support.h"

#include <boost/json.hpp>
#include <spdlog/spdlog.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <memory>

using namespace fx;
namespace fs = std::filesystem;

namespace {

constexpr const char* kMethods[] = {"GET", "POST", "PUT", "PATCH", "DELETE", "OPTIONS", "HEAD"};
constexpr int kFreshEvery = 20'000;  // runs before the database starts again, so it stays small

enum Option : std::uint8_t {
  kSignedIn = 1,
  kMultipart = 2,   // Content-Type multipart/form-data; boundary=x
  kOldClient = 4,   // X-App-Version below the minimum
  kRawTarget = 8,
  kKnownUuid = 16,  // {parameters} hold the uuid of the workspace's saved view
};

struct World {
  // In memory where the machine offers it: the database is written at every run.
  fs::path dir = (fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path()) /
                 ("fx-fuzz-request-" + crypto::randomToken(6));
  std::unique_ptr<app::App> app;
  std::string token, viewUuid;
  int runs = 0;

  World() {
    fs::create_directories(dir);
    app::Config c;
    c.database = "sqlite:" + (dir / "fuzz.db").string();
    c.dbPool = 2;
    c.workers = 1;
    c.dataDir = dir;
    c.webRoot.clear();
    c.vehicleData = FERROVEX_VEHICLE_DATA_FILE;
    c.rateLimits = false;
    c.passwordCost = "min";
    c.minClientVersion = "0.2.0";
    c.secretKey = "fuzz-signing-key-0123456789-0123456789";
    app = std::make_unique<app::App>(c);
    db::migrate(app->services().db);
    call("POST", "/api/users", R"({"fullname":"Fuzz","email":"fuzz@example.com","password":"Secret1!"})");
    app->services().db.lease().exec("UPDATE users SET verified = 1");
    if (!signIn()) fuzz::fail("cannot sign in to a new workspace");
    const auto view = call("POST", "/api/views", R"({"name":"Open work","route":"/worksheets"})", token);
    viewUuid = std::string(json::parse(view.body).at("uuid").as_string());
  }
  ~World() {
    app.reset();
    std::error_code ec;
    fs::remove_all(dir, ec);
  }

  http::Response call(const std::string& method, const std::string& target, const std::string& body,
                      const std::string& bearer = {}) {
    http::Request r;
    r.method = method;
    r.setTarget(target);
    r.body = body;
    r.headers["Content-Type"] = "application/json";
    if (!bearer.empty()) r.headers["Authorization"] = "Bearer " + bearer;
    return app->pipeline().handle(r);
  }

  // An input may end the session (logout), change the password or delete the whole workspace: the
  // next runs sign in again, or start over on a new world when that is no longer possible.
  bool signIn() {
    const auto res = call("POST", "/api/auth", R"({"username":"fuzz@example.com","password":"Secret1!"})");
    if (res.status != 200) return false;
    token = std::string(json::parse(res.body).at("accessToken").as_string());
    return true;
  }
};

std::unique_ptr<World> world;
bool verbose = false;

std::string nextLine(std::string_view& in) {
  const auto nl = in.find('\n');
  std::string line(in.substr(0, nl));
  in.remove_prefix(nl == std::string_view::npos ? in.size() : nl + 1);
  return line;
}

// The route's pattern under /api with its {parameters} filled in.
std::string routeTarget(const http::Route& route, const std::string& param, const std::string& query) {
  std::string target = "/api";
  for (const auto& seg : route.segments) target += "/" + (seg.front() == '{' ? param : seg);
  return query.empty() ? target : target + "?" + query;
}

void checkAnswer(const http::Request& req, const http::Response& res) {
  const auto describe = [&] {
    return req.method + " " + req.target + " " + req.body.substr(0, 300) + " -> " + std::to_string(res.status) + " " +
           res.body.substr(0, 300);
  };
  if (res.status >= 500) fuzz::fail("server error: " + describe());
  if (res.status < 400) return;
  boost::system::error_code ec;
  const auto j = json::parse(res.body, ec);
  const auto* o = ec ? nullptr : j.if_object();
  if (!o || !o->contains("type") || !o->contains("message") || !o->contains("correlationId") ||
      !o->contains("statusCode") || o->at("statusCode") != res.status)
    fuzz::fail("refusal without its envelope: " + describe());
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  spdlog::set_level(spdlog::level::critical);
  verbose = std::getenv("FERROVEX_FUZZ_VERBOSE") != nullptr;
  crypto::init();
  world = std::make_unique<World>();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 2) return 0;
  if (++world->runs % kFreshEvery == 0) world = std::make_unique<World>();
  const std::uint8_t options = data[1];
  std::string_view in(reinterpret_cast<const char*>(data) + 2, size - 2);

  http::Request req;
  std::string target;
  if (options & kRawTarget) {
    req.method = kMethods[data[0] % std::size(kMethods)];
    target = nextLine(in);
  } else {
    const auto& routes = world->app->router().routes();
    const auto& route = routes[data[0] % routes.size()];
    req.method = route.method;
    const auto param = nextLine(in);
    target = routeTarget(route, options & kKnownUuid ? world->viewUuid : param, nextLine(in));
  }
  // The listener answers a target that is not a path and a query itself.
  if (!req.setTarget(target)) return 0;
  req.body = std::string(in);
  const bool signedIn = options & kSignedIn;
  if (signedIn) req.headers["Authorization"] = "Bearer " + world->token;
  if (options & kMultipart) req.headers["Content-Type"] = "multipart/form-data; boundary=x";
  else if (!req.body.empty()) req.headers["Content-Type"] = "application/json";
  if (options & kOldClient) req.headers["X-App-Version"] = "0.1.0";
  req.peer = "127.0.0.1";

  const auto res = world->app->pipeline().handle(req);
  if (verbose)
    std::fprintf(stderr, "%s %s -> %d %.200s\n", req.method.c_str(), req.target.c_str(), res.status, res.body.c_str());
  checkAnswer(req, res);
  if (signedIn && res.status == 401 && !world->signIn()) world = std::make_unique<World>();
  return 0;
}
