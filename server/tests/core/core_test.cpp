/*
 * Pins down the time, version and request-reading helpers with plain calls, needing neither a
 * server nor a database. Instants are milliseconds since the Unix epoch, and text that is not a
 * valid instant gives nullopt. Reading a body has two phases: each read that breaks a rule is
 * noted, and check() then throws one ApiError carrying them together. A body that is not an object
 * is refused earlier, when the reader is constructed.
 */
#include "core/error.h"
#include "core/time.h"
#include "core/validation.h"
#include "core/version.h"

#include <boost/json.hpp>
#include <gtest/gtest.h>

namespace fx {
namespace {

TEST(Time, ParsesTheInstantFormsTheInterfaceSends) {
  // A form without an offset is read as UTC, and 02:57:16-05:00 is the same instant as 07:57:16Z.
  // Dates that do not exist, such as 30 February, are refused and not rolled over into March.
  struct Case { const char* text; std::optional<std::int64_t> ms; };
  const Case cases[] = {
      {"2026-12-16T07:57:16.123Z", 1797407836123},
      {"2026-12-16T07:57:16Z", 1797407836000},
      {"2026-12-16T02:57:16-05:00", 1797407836000},
      {"2026-12-16T07:57", 1797407820000},
      {"2026-12-16", 1797379200000},
      {"2026-02-30", std::nullopt},
      {"2026-12-16T25:00:00Z", std::nullopt},
      {"2026-12-16T07:57:16.Z", std::nullopt},
      {"16/12/2026", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(parseIso(c.text), c.ms) << c.text;
  EXPECT_EQ(isoUtc(1797407836123), "2026-12-16T07:57:16.123Z");
}

TEST(Time, KnowsTimeZoneNames) {
  EXPECT_TRUE(isTimeZone("America/Toronto"));
  EXPECT_TRUE(isTimeZone("Europe/Paris"));
  EXPECT_FALSE(isTimeZone("Mars/Olympus"));
  // A name shaped like a path must be refused even where such a file exists.
  EXPECT_FALSE(isTimeZone("../../etc/passwd"));
}

TEST(Version, ComparesBySemanticVersionPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    int order;
  };
  const Case cases[] = {
      {"0.45.9", "0.46.0", -1},          {"0.46.2", "0.46.10", -1},          {"v0.46.0", "0.46", 0},
      {"1.0.0", "0.99.99", 1},           {"0.47.0-rc.1", "0.47.0", -1},      {"0.47.0-rc.1", "0.46.9", 1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1}, {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1}, {"1.0.0-rc.1", "1.0.0-beta.11", 1},
      {"0.46.0+build.7", "0.46.0", 0},   {"0.46.0-rc.1+build.7", "0.46.0-rc.1", 0},
  };
  for (const auto& c : cases) {
    // Reduces the result to -1, 0 or 1, because only the sign of compareVersions matters here.
    const auto sign = [](int v) { return (v > 0) - (v < 0); };
    EXPECT_EQ(sign(compareVersions(c.a, c.b)), c.order) << c.a << " vs " << c.b;
    // The swapped comparison must give the opposite sign, which catches an ordering that is right
    // in one direction only.
    EXPECT_EQ(sign(compareVersions(c.b, c.a)), -c.order) << c.b << " vs " << c.a;
  }
}

// Codes derived from failed rules follow the interface's naming, nested paths included.
TEST(Validation, DerivesCodesFromFieldPaths) {
  const auto body = boost::json::parse(R"({"statusId":"x","customer":{"email":"a"},"name":"","n":-1,"kind":"Z"})");
  BodyReader in(body);
  in.integer("statusId", {.required = true});
  in.text("missing", {.required = true});
  in.text("name", {.required = true});
  in.integer("n", {.min = 0});
  in.oneOf("kind", {"A", "B"});
  auto customer = in.object("customer");
  customer->text("mobile", {.required = true});
  customer->text("email", {.min = 3});
  try {
    in.check();
    FAIL() << "expected a refusal";
  } catch (const ApiError& e) {
    EXPECT_EQ(e.type(), ErrorType::VALIDATION);
    // The exception's text is the first noted error. Errors keep the order of the reads, not of
    // the fields in the body, so the customer's mobile comes before its email.
    EXPECT_STREQ(e.what(), "ERR_STATUSID_INVALID_TYPE_NUMBER");
    std::vector<std::string> codes;
    for (const auto& d : e.details().as_array()) codes.emplace_back(d.at("message").as_string());
    EXPECT_EQ(codes, (std::vector<std::string>{"ERR_STATUSID_INVALID_TYPE_NUMBER", "ERR_MISSING_REQUIRED",
                                               "ERR_NAME_REQUIRED", "ERR_N_MIN_VALUE", "ERR_KIND_INVALID_ENUM",
                                               "ERR_CUSTOMER_MOBILE_REQUIRED", "ERR_CUSTOMER_EMAIL_MIN_LENGTH"}));
    EXPECT_EQ(e.details().as_array()[5].at("field").as_string(), "customer.mobile");
  }
}

TEST(Validation, RefusesABodyThatIsNotAnObject) {
  for (const char* text : {"[]", "3", "\"x\"", "null"}) {
    try {
      BodyReader in(boost::json::parse(text));
      FAIL() << text;
    } catch (const ApiError& e) {
      EXPECT_STREQ(e.what(), "ERR_BODY_INVALID_TYPE_OBJECT");
    }
  }
}

}  // namespace
}  // namespace fx
