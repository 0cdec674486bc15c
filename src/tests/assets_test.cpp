// Serving the shell's files: the lookup order that makes deep links open the entry page, MIME types,
// and the content security policy on HTML pages only.
#include "app/build_config.h"
#include "assets/serve.h"
#include "support/shell_harness.h"

#include <gtest/gtest.h>

namespace fx::shell::test {
namespace {

// The files have different bodies, so the body returned for a path shows which file the lookup
// picked. Some names overlap on purpose: "/help" exists both as it stands and with ".html".
TEST(Assets, LookupOrderTypesAndPolicy) {
  const TestAssets files({{"/index.html", "entry"},
                          {"/about.html", "about page"},
                          {"/docs/index.html", "docs index"},
                          {"/help", "a file named help"},
                          {"/help.html", "help page"},
                          {"/assets/index-1a2b.js", "console.log(1)"},
                          {"/assets/index-1a2b.css", "body{}"},
                          {"/photo of car.jpg", "\xff\xd8\xff"},
                          {"/manifest.json", "{}"},
                          {"/_redirects", "/*    /index.html   200"}});
  const std::string csp(build::kContentSecurityPolicy);
  struct Case {
    const char* path;
    const char* body;
    const char* mime;
  };
  // A path that matches no file gets the entry page with status 200, not a 404, and that includes
  // a missing script such as "/assets/missing.js". The "%20" row shows that the path is decoded
  // before the lookup.
  const Case cases[] = {
      {"/index.html", "entry", "text/html"},
      {"/about", "about page", "text/html"},                  // P + ".html"
      {"/help", "a file named help", "application/octet-stream"},  // P before P + ".html"
      {"/docs", "docs index", "text/html"},                   // P + "/index.html"
      {"/customers/0190a3c4-5b6d-7e8f-9a0b-1c2d3e4f5a6b", "entry", "text/html"},  // a deep link: the entry page
      {"/", "entry", "text/html"},
      {"/assets/index-1a2b.js", "console.log(1)", "text/javascript"},
      {"/assets/index-1a2b.css", "body{}", "text/css"},
      {"/photo%20of%20car.jpg", "\xff\xd8\xff", "image/jpeg"},
      {"/manifest.json", "{}", "application/json"},
      {"/_redirects", "/*    /index.html   200", "application/octet-stream"},
      {"/assets/missing.js", "entry", "text/html"},
  };
  for (const auto& c : cases) {
    const auto s = assets::serve(files.table(), c.path, csp);
    EXPECT_EQ(s.status, 200) << c.path;
    EXPECT_EQ(s.body, c.body) << c.path;
    // Only the start is compared, so a type followed by a parameter such as a charset also passes.
    EXPECT_TRUE(s.mime.starts_with(c.mime)) << c.path << ": " << s.mime;
    const bool html = std::string_view(c.mime) == "text/html";
    const auto policy = std::find_if(s.headers.begin(), s.headers.end(),
                                     [](const auto& h) { return h.first == "Content-Security-Policy"; });
    // An absent header is read as an empty string. One comparison thus demands the exact policy on
    // HTML rows and no policy text on the others.
    EXPECT_EQ(policy != s.headers.end() ? policy->second : "", html ? csp : "") << c.path;
  }
  // Pins the length of the built-in policy, so an edit that makes it longer or shorter must also
  // change this number.
  EXPECT_EQ(csp.size(), 268u);
}

// Checks the table compiled into the program instead of a made-up one: it must hold an HTML entry
// page, and its entries must unpack to their recorded sizes.
TEST(Assets, TheProgramCarriesItsInterface) {
  const auto& table = assets::embeddedAssets();
  const auto index = table.read("/index.html");
  // An ASSERT, because the next check dereferences `index`.
  ASSERT_TRUE(index.has_value());
  EXPECT_NE(index->find("<html"), std::string::npos);
  for (const auto& e : table.entries()) {
    EXPECT_EQ(table.read(e.path)->size(), e.rawSize) << e.path;  // every file decompresses whole
    // Stored data may be slightly larger than the original, as compression adds some overhead to
    // tiny files: a 10-byte file may take up to 74 bytes.
    EXPECT_LE(e.size, e.rawSize + 64) << e.path;
  }
}

}  // namespace
}  // namespace fx::shell::test
