// Uploaded media: served to image elements by names nobody can guess.
#include "app/module.h"
#include "app/services.h"
#include "http/static_files.h"
#include "core/error.h"

#include <fstream>
#include <sstream>

namespace fx::media {
using http::Context;
using http::Response;

namespace {
void registerRoutes(http::Router& r, app::Services& s) {
  r.get("/media/{account}/{kind}/{file}", [&files = s.files](Context& ctx) {
    const auto name = ctx.param("account") + "/" + ctx.param("kind") + "/" + ctx.param("file");
    const auto path = files.find(name);
    if (!path) notFound();
    std::ifstream in(*path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    auto res = Response::bytes(bytes.str(), http::mimeType(name));
    res.headers["Cache-Control"] = "private, max-age=86400";
    res.headers["X-Content-Type-Options"] = "nosniff";
    return res;
  }, http::Access::Public);
}
}  // namespace

app::Module module() { return {.name = "media", .routes = registerRoutes}; }

}  // namespace fx::media
