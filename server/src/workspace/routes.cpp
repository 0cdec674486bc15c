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
    auto c = db.lease();
    return Response::json(accountJson(c, ctx.account()));
  });
  r.get("/account/preferences", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(json::object{{"preferences", preferences(c, ctx.account())}});
  });
  r.put("/account/preferences", [&db](Context& ctx) {
    const auto body = ctx.json();
    // The record may arrive bare or wrapped in {preferences}.
    const auto* wrapped = body.is_object() ? body.as_object().if_contains("preferences") : nullptr;
    auto c = db.lease();
    return Response::json(json::object{
        {"preferences", savePreferences(c, ctx.account(), wrapped && wrapped->is_object() ? *wrapped : body)}});
  }, Access::Admin);

  r.get("/brands", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(brand(c, ctx.account()));
  });

  r.get("/search", [&db](Context& ctx) {
    auto q = ctx.req.param("q").value_or("");
    if (utf8Length(q) > 200) q.resize(200);
    auto c = db.lease();
    return Response::json(search(c, ctx.account(), q));
  });

  r.post("/contact", [&db, &s](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    const auto message = in.text("message", {.required = true, .trim = false});  // its length counts as typed
    in.check();
    auto c = db.lease();
    contact(c, s.mail, s.config.supportEmail, ctx.user(), *message);
    return Response::json(json::object{{"success", true}}, 201);
  });

  r.get("/features/setup", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(pendingFeatures(c, ctx.account()));
  });
  r.post("/features/{id}/complete", [&db](Context& ctx) {
    auto c = db.lease();
    completeFeature(c, ctx.account(), ctx.uuidParam("id"));
    return Response::json(json::object{{"success", true}});
  });

  r.get("/views", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(views::list(c, ctx.user()));
  });
  r.post("/views", [&db](Context& ctx) {
    const auto body = ctx.json();
    auto c = db.lease();
    return Response::json(views::create(c, ctx.user(), body), 201);
  });
  r.put("/views/reorder", [&db](Context& ctx) {
    const auto body = ctx.json();
    auto c = db.lease();
    return Response::json(views::reorder(c, ctx.user(), body));
  });
  r.put("/views/{uuid}", [&db](Context& ctx) {
    const auto body = ctx.json();
    auto c = db.lease();
    return Response::json(views::update(c, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.patch("/views/{uuid}/pin", [&db](Context& ctx) {
    const auto body = ctx.json();
    auto c = db.lease();
    return Response::json(views::pin(c, ctx.user(), ctx.uuidParam("uuid"), body));
  });
  r.del("/views/{uuid}", [&db](Context& ctx) {
    auto c = db.lease();
    views::remove(c, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });
}

}  // namespace fx::workspace
