/*
 * Registers a handful of routes and checks which one a method and path pick, what the match
 * reports when none fits, and that a clashing pattern is refused.
 */
#include "http/router.h"

#include <gtest/gtest.h>

namespace fx::http {
namespace {

TEST(Router, MatchesLiteralSegmentsBeforeParameters) {
  Router r;
  auto named = [](std::string name) { return [name](Context&) { return Response::bytes(name, "text/plain"); }; };
  // The parameter route goes in first, so the literal winning below cannot be due to registration
  // order.
  r.put("/views/{uuid}", named("one"));
  r.put("/views/reorder", named("reorder"));
  r.patch("/views/{uuid}/pin", named("pin"));
  r.get("/users/verify/{token}", named("verify"), Access::Public);

  auto m = r.match("PUT", "/views/reorder");
  ASSERT_TRUE(m.route);
  EXPECT_EQ(m.route->pattern, "/views/reorder");
  m = r.match("PUT", "/views/abc");
  ASSERT_TRUE(m.route);
  EXPECT_EQ(m.params.at("uuid"), "abc");
  // The trailing slash is ignored when matching.
  m = r.match("PATCH", "/views/abc/pin/");
  ASSERT_TRUE(m.route);
  EXPECT_EQ(m.route->pattern, "/views/{uuid}/pin");

  m = r.match("DELETE", "/views/abc");
  EXPECT_FALSE(m.route);
  EXPECT_TRUE(m.pathKnown);  // 405, not 404
  m = r.match("GET", "/views/abc/def/ghi");
  EXPECT_FALSE(m.route);
  EXPECT_FALSE(m.pathKnown);
  // Differs from "/views/{uuid}" only in the parameter's name, so both would match the same paths.
  EXPECT_THROW(r.put("/views/{id}", named("dup")), std::logic_error);
}

}  // namespace
}  // namespace fx::http
