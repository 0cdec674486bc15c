/*
 * Maps the account and team endpoints to the service functions. registerRoutes builds one Shared
 * object, and the handlers that need it hold a pointer into it, so it lives as long as the router
 * keeps them. A handler takes what it needs from the request, calls the service and answers with
 * JSON or an empty reply; rules about the values are left to the service. The authenticator for
 * access tokens is installed here too.
 */
#include "auth/routes.h"

#include "auth/service.h"
#include "auth/signing_key.h"
#include "auth/team.h"
#include "core/error.h"
#include "core/validation.h"

#include <memory>

namespace fx::auth {
namespace {
using http::Access;
using http::Context;
using http::Response;

std::optional<std::string> field(const json::value& body, const char* name) {
  // Strings only; the rules in the service say what is missing or wrong.
  BodyReader in(body);
  // Untrimmed, because a blank at either end is part of the password.
  auto v = in.text(name, {.trim = false});
  in.check();
  return v;
}

// What the handlers share, for as long as the router lives.
struct Shared {
  // Members are built in this order, and the initialiser of deps uses tokens and limiter, so both
  // must stay above it.
  AccessTokens tokens;
  RateLimiter limiter;
  AuthDeps deps;
  explicit Shared(app::Services& s)
      : tokens(signingKey(s.config)),
        limiter(s.db, s.config.rateLimits),
        deps{s.db, tokens, limiter, s.mail, s.config.publicUrl, passwordCost(s.config)} {}
};
}  // namespace

void registerRoutes(http::Router& r, app::Services& s) {
  auto shared = std::make_shared<Shared>(s);
  // Points at deps but shares ownership of the whole Shared object, so copying d into a handler
  // also keeps tokens and limiter alive after this function returns.
  std::shared_ptr<AuthDeps> d(shared, &shared->deps);
  // Has to be set during registration: the App constructor checks for it right after the modules'
  // routes and throws if it is empty.
  s.authenticator = [d](const http::Request& req) { return authenticate(*d, req); };

  r.post("/users", [d](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    SignUpInput input{in.text("fullname"), in.text("email"), in.text("password", {.trim = false}), in.text("language")};
    // A missing newsletterOptin counts as no consent.
    input.newsletter = in.boolean("newsletterOptin").value_or(false);
    in.check();
    return Response::json(signUp(*d, input, ctx.req.peer), 201);
  }, Access::Public);

  r.get("/users/verify/{token}", [d](Context& ctx) {
    return Response::json(verify(*d, ctx.param("token"), ctx.req.peer));
  }, Access::Public);

  r.put("/users/reset-password/{token}", [d](Context& ctx) {
    resetPassword(*d, ctx.param("token"), field(ctx.json(), "password"), ctx.req.peer);
    return Response::json(json::object{{"success", true}});
  }, Access::Public);

  r.post("/lost-password", [d](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    auto name = in.text("username");
    // username wins when both are sent; email is read only in its absence.
    if (!name) name = in.text("email");
    in.check();
    lostPassword(*d, name, ctx.req.peer);
    return Response::json(json::object{{"success", true}});
  }, Access::Public);

  r.post("/auth", [d](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    auto name = in.text("username");
    if (!name) name = in.text("email");
    const auto password = in.text("password", {.trim = false});
    in.check();
    return Response::json(signIn(*d, name, password, ctx.req.peer));
  }, Access::Public);

  r.post("/auth/refresh-token", [d](Context& ctx) {
    return Response::json(refresh(*d, field(ctx.json(), "refreshToken")));
  }, Access::Public);

  // Needs no shared state: it only echoes the identity already attached to the request.
  r.get("/auth/validate", [](Context& ctx) {
    const auto& p = ctx.user();
    return Response::json(json::object{{"valid", true}, {"user", json::object{{"uuid", p.userUuid}}},
                                       {"account", json::object{{"uuid", p.accountUuid}}}});
  });

  r.post("/auth/logout", [d](Context& ctx) {
    logout(*d, ctx.user());
    return Response::noContent();
  });

  // The people of the workspace
  auto& files = s.files;
  r.get("/users", [d](Context& ctx) { return Response::json(team::list(*d, ctx.account())); });
  r.get("/users/{uuid}", [d](Context& ctx) { return Response::json(team::get(*d, ctx.user(), ctx.uuidParam("uuid"))); });
  r.post("/users/invite", [d](Context& ctx) {
    return Response::json(team::invite(*d, ctx.user(), ctx.json()), 201);
  });
  // PUT and PATCH share team::update; the last argument tells them apart, false here and true for
  // PATCH.
  r.put("/users/{uuid}", [d](Context& ctx) {
    return Response::json(team::update(*d, ctx.user(), ctx.uuidParam("uuid"), ctx.json(), false));
  });
  r.patch("/users/{uuid}", [d](Context& ctx) {
    return Response::json(team::update(*d, ctx.user(), ctx.uuidParam("uuid"), ctx.json(), true));
  });
  r.del("/users/{uuid}", [d](Context& ctx) {
    team::remove(*d, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });
  // files is captured by reference, so the store must outlive the router. App declares files_
  // before router_, and members are destroyed in reverse order.
  r.post("/upload/{uuid}/profile", [d, &files](Context& ctx) {
    const auto form = http::parseMultipart(ctx.req, http::kPictureForm);
    return Response::json(team::setPicture(*d, files, ctx.user(), ctx.uuidParam("uuid"), form));
  }, Access::User, http::kPictureFormBody);
  r.get("/accounts/deletion-stats", [d](Context& ctx) { return Response::json(team::deletionStats(*d, ctx.user())); });
  r.del("/accounts/delete", [d, &files](Context& ctx) {
    team::deleteWorkspace(*d, files, ctx.user());
    return Response::noContent();
  });
}

}  // namespace fx::auth
