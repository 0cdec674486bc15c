// What the updater reads before any download: versions, the endpoint URL and the manifest.
#include "updater/endpoint.h"
#include "updater/manifest.h"
#include "updater/semver.h"
#include "updater/update_error.h"

#include <gtest/gtest.h>

namespace fx::shell::updater {
namespace {

TEST(UpdaterVersions, SemanticVersionPrecedence) {
  struct Case {
    const char* a;
    const char* b;
    // The expected sign: 1 when `a` ranks above `b`, -1 when below, and 0 when they rank equal.
    int order;
  };
  // Numeric parts compare as numbers, so beta.2 ranks below beta.11 although plain text order
  // would reverse them. A pre-release ranks below its release, a shorter list of identifiers below
  // a longer one with the same start, and a number below a word. A leading `v` and the build part
  // after `+` do not count.
  const Case cases[] = {
      {"0.46.0", "0.46.0", 0},       {"0.46.1", "0.46.0", 1},          {"0.46.10", "0.46.9", 1},
      {"1.0.0", "0.99.99", 1},       {"0.47.0-beta.1", "0.47.0", -1},  {"0.47.0-beta.1", "0.46.0", 1},
      {"1.0.0-alpha", "1.0.0-alpha.1", -1},                            {"1.0.0-alpha.1", "1.0.0-alpha.beta", -1},
      {"1.0.0-beta.2", "1.0.0-beta.11", -1},                           {"1.0.0-rc.1", "1.0.0-beta.11", 1},
      {"v0.46.0", "0.46.0", 0},      {"0.46.0+build.7", "0.46.0", 0},
  };
  for (const auto& c : cases) {
    const auto a = Version::parse(c.a), b = Version::parse(c.b);
    // Ends the test on a parse failure, since the comparison below dereferences both values.
    ASSERT_TRUE(a && b) << c.a << " " << c.b;
    EXPECT_EQ(compare(*a, *b), c.order) << c.a << " vs " << c.b;
    // Swapping the arguments must flip the sign, so every pair tests both directions.
    EXPECT_EQ(compare(*b, *a), -c.order) << c.b << " vs " << c.a;
  }
  // These have too few or too many numbers, a leading zero, a letter in place of a number, or an
  // empty identifier after `-` or `+` or between two dots.
  for (const char* bad : {"", "0.46", "0.46.0.1", "01.2.3", "1.2.x", "1.2.3-", "1.2.3-01", "1.2.3+", "1.2.3-a..b"})
    EXPECT_FALSE(Version::parse(bad)) << bad;
}

TEST(UpdaterEndpoint, PlaceholdersPlainAndUrlEncoded) {
  const EndpointValues v{"linux", "x86_64", "0.46.0"};
  EXPECT_EQ(endpointUrl("https://api.ferrovex.app/api/updates/{{target}}/{{arch}}/{{current_version}}", v),
            "https://api.ferrovex.app/api/updates/linux/x86_64/0.46.0");
  // The hex digits of the encoded braces may be in upper or lower case.
  EXPECT_EQ(endpointUrl("https://h/u/%7B%7Btarget%7D%7D/%7b%7barch%7d%7d?v=%7B%7Bcurrent_version%7D%7D", v),
            "https://h/u/linux/x86_64?v=0.46.0");
  // An unknown placeholder is copied through as it stands and is not an error.
  EXPECT_EQ(endpointUrl("https://h/{{unknown}}/{{target}}", v), "https://h/{{unknown}}/linux");
  // Plain HTTP is refused even for the local machine. The last template becomes just "linux",
  // which has no scheme at all.
  for (const char* insecure : {"http://127.0.0.1:8080/api/updates/{{target}}", "ftp://h/{{target}}", "{{target}}"})
    EXPECT_THROW(endpointUrl(insecure, v), UpdateError) << insecure;
}

TEST(UpdaterManifest, PlatformsOrSinglePlatformAndTheFailureMessages) {
  // Only the entry of the requested platform is used; the other one in the same object must not
  // leak into the result.
  const auto both = readManifest(R"({"version":"0.47.0","notes":"Fixes","pub_date":"2026-01-02T03:04:05Z",
      "platforms":{"linux-x86_64":{"url":"https://d/l","signature":"c2ln"},"windows-x86_64":{"url":"https://d/w.msi","signature":"d2lu"}}})",
                                 "linux-x86_64");
  EXPECT_EQ(both.version, "0.47.0");
  EXPECT_EQ(both.notes, "Fixes");
  EXPECT_EQ(both.pubDate, "2026-01-02T03:04:05Z");
  EXPECT_EQ(both.url, "https://d/l");
  EXPECT_EQ(both.signature, "c2ln");

  // Without a `platforms` object the URL and signature are taken from the top level, and missing
  // notes come back empty.
  const auto single = readManifest(R"({"version":"0.47.0","url":"https://d/one","signature":"b25l"})", "linux-x86_64");
  EXPECT_EQ(single.url, "https://d/one");
  EXPECT_TRUE(single.notes.empty());

  struct Case {
    const char* body;
    const char* message;
  };
  // A platform that is absent, a field that is absent and a field of the wrong type each have
  // their own message. A body that is not JSON at all is reported as such instead of as a missing
  // field.
  const Case failures[] = {
      {R"({"version":"0.47.0","platforms":{"windows-x86_64":{"url":"u","signature":"s"}}})",
       "the platform `linux-x86_64` was not found on the response `platforms` object"},
      {R"({"version":"0.47.0","signature":"s"})", "the `url` field was not set on the updater response"},
      {R"({"version":"0.47.0","platforms":{"linux-x86_64":{"url":"u"}}})",
       "the `signature` field was not set on the updater response"},
      {R"({"version":"latest","url":"u","signature":"s"})", "the update manifest version `latest` is not a semantic version"},
      {R"(<html>502</html>)", "the update endpoint answered something other than a JSON object"},
      {R"({"version":"0.47.0","url":7,"signature":"s"})", "the update manifest field `url` is not text"},
  };
  for (const auto& f : failures) {
    try {
      readManifest(f.body, "linux-x86_64");
      ADD_FAILURE() << "accepted " << f.body;
    } catch (const UpdateError& e) {
      // Compares the whole message, so any change in its wording has to be made here too.
      EXPECT_STREQ(e.what(), f.message);
    }
  }
}

}  // namespace
}  // namespace fx::shell::updater
