#include "auth/routes.h"

#include "auth/service.h"
#include "auth/team.h"
#include "http/static_files.h"
#include "core/error.h"
#include "core/validation.h"

#include <fstream>
#include <memory>
#include <sstream>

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

  // The people of the workspace
  auto& db = s.db;
  auto& files = s.files;
  r.get("/users", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(team::list(c, ctx.account()));
  });
  r.get("/users/{uuid}", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(team::get(c, ctx.user(), ctx.uuidParam("uuid")));
  });
  r.post("/users/invite", [d](Context& ctx) {
    return Response::json(team::invite(*d, ctx.user(), ctx.json()), 201);
  });
  r.put("/users/{uuid}", [d](Context& ctx) {
    return Response::json(team::update(*d, ctx.user(), ctx.uuidParam("uuid"), ctx.json(), false));
  });
  r.patch("/users/{uuid}", [d](Context& ctx) {
    return Response::json(team::update(*d, ctx.user(), ctx.uuidParam("uuid"), ctx.json(), true));
  });
  r.del("/users/{uuid}", [&db](Context& ctx) {
    auto c = db.lease();
    team::remove(c, ctx.user(), ctx.uuidParam("uuid"));
    return Response::noContent();
  });
  r.post("/upload/{uuid}/profile", [&db, &files](Context& ctx) {
    const auto form = http::parseMultipart(ctx.req, http::kPictureForm);
    auto c = db.lease();
    return Response::json(team::setPicture(c, files, ctx.user(), ctx.uuidParam("uuid"), form));
  }, Access::User, http::kPictureFormBody);
  r.get("/accounts/deletion-stats", [&db](Context& ctx) {
    auto c = db.lease();
    return Response::json(team::deletionStats(c, ctx.user()));
  });
  r.del("/accounts/delete", [&db, &files](Context& ctx) {
    auto c = db.lease();
    team::deleteWorkspace(c, files, ctx.user());
    return Response::noContent();
  });

  // Uploaded pictures: addressed by names nobody can guess, so that image elements can load them.
  r.get("/media/{account}/{kind}/{file}", [&files](Context& ctx) {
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
  }, Access::Public);
}

}  // namespace fx::auth
