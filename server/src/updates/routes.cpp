#include "updates/routes.h"

#include "updates/releases.h"

namespace fx::updates {
using http::Access;
using http::Context;
using http::Response;

void registerRoutes(http::Router& r, app::Services& s) {
  // The desktop program's update check: 204 when there is nothing newer for its platform.
  r.get("/updates/{target}/{arch}/{current_version}", [&s](Context& ctx) {
    const auto release = newestRelease(s.config.releases(), ctx.param("target"), ctx.param("arch"),
                                       ctx.param("current_version"));
    return release ? Response::json(*release) : Response::noContent();
  }, Access::Public);
}

}  // namespace fx::updates
