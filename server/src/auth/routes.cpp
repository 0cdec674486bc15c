#include "auth/routes.h"

#include "auth/service.h"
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
  auto v = in.text(name, {.trim = false});
  in.check();
  return v;
}

std::shared_ptr<AuthDeps> depsOf(app::Services& s) {
  return std::make_shared<AuthDeps>(AuthDeps{s.db, s.tokens, s.limiter, s.mail, s.config.publicUrl, s.passwordCost});
}
}  // namespace

http::Authenticator authenticator(app::Services& s) {
  auto d = depsOf(s);
  return [d](const http::Request& req) { return authenticate(*d, req); };
}

void registerRoutes(http::Router& r, app::Services& s) {
  auto d = depsOf(s);

  r.post("/users", [d](Context& ctx) {
    const auto body = ctx.json();
    BodyReader in(body);
    SignUpInput input{in.text("fullname"), in.text("email"), in.text("password", {.trim = false}), in.text("language")};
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

  r.get("/auth/validate", [](Context& ctx) {
    const auto& p = ctx.user();
    return Response::json(json::object{{"valid", true}, {"user", json::object{{"uuid", p.userUuid}}},
                                       {"account", json::object{{"uuid", p.accountUuid}}}});
  });

  r.post("/auth/logout", [d](Context& ctx) {
    logout(*d, ctx.user());
    return Response::noContent();
  });
}

}  // namespace fx::auth
