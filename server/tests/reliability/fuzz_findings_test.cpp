// Inputs the fuzzers found to fail, kept as regular cases (server/fuzz/ holds the fuzz targets).
#include "support/test_server.h"

#include <gtest/gtest.h>

namespace fx::test {
namespace {

// fuzz_request: a query parameter whose name decodes to bytes that are not UTF-8 was named in the
// refusal's details as it was, which made the answer invalid JSON.
TEST(FuzzFindings, TextFromTheRequestNeverMakesAnAnswerInvalidJson) {
  TestServer s([](app::Config& c) { c.minClientVersion = "0.46.0"; });
  const auto session = s.newAccount("owner@example.com");
  auto& h = s.http();
  const auto r = h.get("/customers?mobile5E55001%D550011;", session.auth());
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(r.json().at("details").at(0).at("field").as_string(), "mobile5E55001\xEF\xBF\xBD" "50011;");
  const auto old = h.get("/health", {"X-App-Version: 0.1\xFF"});
  EXPECT_EQ(old.status, 426);
  EXPECT_EQ(old.json().at("details").at("currentVersion").as_string(), "0.1\xEF\xBF\xBD");
}

}  // namespace
}  // namespace fx::test
