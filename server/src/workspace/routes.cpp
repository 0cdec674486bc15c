/*
 * Maps the workspace's HTTP paths to the functions that do the work. Apart from the health check,
 * each handler takes the workspace or user from the request context, not from the path or body,
 * passes it on with the parsed input and wraps the outcome in a Response. The handlers keep
 * references to the Services object and its database, so those must outlive the router. Only the
 * health check is declared Public and only saving preferences asks for Admin; the others leave
 * access to the router's default.
 */
#include "workspace/routes.h"

#include "core/validation.h"
#include "core/version.h"
#include "workspace/accounts.h"
#include "workspace/contact.h"
#include "workspace/search.h"
#include "workspace/views.h"

namespace fx::workspace {
using http::Access;
using http::Context;
using http::Response;

void registerRoutes(http::Router& r, app::Services& s) {
  auto& db = s.db;

  r.get("/health", [](Context&) {
    return Response::json(json::object{{"version", kVersion}});
  }, Access::Public);

  // Workspace record and preferences (two read paths for the same record).
  r.get("/accounts", [&db](Context& ctx) {
    return Response::json(accountJson(db, ctx.account()));
  });
  r.get("/account/preferences", [&db](Context& ctx) {
    return Response::json(json::object{{"preferences", preferences(db, ctx.account())}});
  });
  r.put("/account/preferences", [&db](Context& ctx) {
    return Response::json(json::object{{"preferences", savePreferences(db, ctx.account(), ctx.json())}});
  }, Access::Admin);

  r.get("/brands", [&db](Context& ctx) {
    return Response::json(brand(db, ctx.account()));
  });

  r.get("/search", [&db](Context& ctx) {
    // A missing q becomes "", for which search answers empty groups.
    auto q = ctx.req.param("q").value_or("");
    if (utf8Length(q) > 200) q.resize(200);
    return Response::json(search(db, ctx.account(), q));
  });

  r.post("/contact", [&db, &s](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    const auto message = in.text("message", {.required = true, .trim = false});  // its length counts as typed
    in.check();
    // Dereferencing message relies on in.check() having thrown when the required field is missing.
    contact(db, s.mail, s.config.supportEmail, ctx.user(), *message);
    return Response::json(json::object{{"success", true}}, 201);
  });

  r.get("/features/setup", [&db](Context& ctx) {
    return Response::json(pendingFeatures(db, ctx.account()));
  });
  // {id} is the feature's uuid, the same value the list answers as both id and uuid.
  r.post("/features/{id}/complete", [&db](Context& ctx) {
    completeFeature(db, ctx.account(), ctx.uuidParam("id"));
    return Response::json(json::object{{"success", true}});
  });

  r.get("/views", [&db](Context& ctx) {
    return Response::json(views::list(db, ctx.user()));
  });
  r.post("/views", [&db](Context& ctx) {
    return Response::json(views::create(db, ctx.user(), ctx.json()), 201);
  });
  r.put("/views/reorder", [&db](Context& ctx) {
    return Response::json(views::reorder(db, ctx.user(), ctx.json()));
  });
  r.put("/views/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(views::update(db, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.patch("/views/{uuid}/pin", [&db](Context& ctx) {
    const auto body = ctx.json();
    return Response::json(views::pin(db, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.del("/views/{uuid}", [&db](Context& ctx) {
    views::remove(db, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });
}

}  // namespace fx::workspace
