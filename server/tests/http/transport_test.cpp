// The server as a whole at the transport level: error envelopes for bad input, limits, CORS,
// the minimum client version and the web edition's files.
#include "support/raw_connection.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <fstream>

namespace fx::test {
namespace {
using namespace std::chrono_literals;

// Checks the status twice, on the HTTP line and as statusCode in the body, since the two are set
// separately in an answer and must agree. An empty message skips the comparison of the text.
void expectEnvelope(const HttpResult& r, long status, const std::string& type, const std::string& message = {}) {
  EXPECT_EQ(r.status, status) << r.body;
  const auto j = r.json().as_object();
  EXPECT_EQ(j.at("type").as_string(), type) << r.body;
  EXPECT_EQ(j.at("statusCode").as_int64(), status);
  EXPECT_FALSE(j.at("correlationId").as_string().empty());
  EXPECT_TRUE(j.contains("timestamp") && j.contains("source"));
  if (!message.empty()) EXPECT_EQ(j.at("message").as_string(), message) << r.body;
}

TEST(Transport, BadInputGetsAnEnvelopeNeverA500) {
  TestServer s;
  auto& h = s.http();
  // A session goes with all the cases, the public routes included, so that a 401 cannot hide the
  // error being tested.
  const auto session = s.newAccount("owner@example.com");
  struct Case { std::string method, path, body; long status; std::string type, message; };
  // The last two rows use one path: GET has no route there and gives 405 because the path is known
  // for other methods, while DELETE gives 404. Their messages are left empty and so are not
  // compared.
  const Case cases[] = {
      {"POST", "/auth", "{not json", 400, "BAD_REQUEST", "ERR_INVALID_JSON"},
      {"POST", "/auth", "[1,2]", 400, "VALIDATION", "ERR_BODY_INVALID_TYPE_OBJECT"},
      {"POST", "/auth", R"({"username":5,"password":true})", 400, "VALIDATION", "ERR_USERNAME_INVALID_TYPE_STRING"},
      {"POST", "/users", "", 400, "VALIDATION", "ERR_BODY_INVALID_TYPE_OBJECT"},
      {"POST", "/views", R"({"name":["x"],"route":"/"})", 400, "VALIDATION", "ERR_NAME_INVALID_TYPE_STRING"},
      {"PUT", "/account/preferences", R"({"invoiceStartNumber":"12"})", 400, "VALIDATION", "ERR_INVOICESTARTNUMBER_INVALID_TYPE_NUMBER"},
      {"GET", "/no/such/route", "", 404, "NOT_FOUND", "Route not found"},
      {"DELETE", "/health", "", 405, "BAD_REQUEST", "Method not allowed"},
      {"GET", "/views/not-a-uuid", "", 405, "BAD_REQUEST", ""},
      {"DELETE", "/views/not-a-uuid", "", 404, "NOT_FOUND", ""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.method + " " + c.path + " " + c.body);
    expectEnvelope(h.request(c.method, c.path, c.body, session.auth()), c.status, c.type, c.message);
  }
  // Nothing was created by the refused writes.
  EXPECT_EQ(h.get("/views", session.auth()).json().as_array().size(), 0u);
}

TEST(Transport, OversizedBodiesAreRefusedAndTheServerKeepsAnswering) {
  // Lowers the limit to 1 MB, so that small bodies are enough to pass it.
  TestServer s([](app::Config& c) { c.maxBodyMb = 1; });
  auto& h = s.http();
  expectEnvelope(h.request("POST", "/auth", std::string(2 << 20, 'x')), 413, "BAD_REQUEST", "ERR_PAYLOAD_TOO_LARGE");
  // Well-formed JSON just past the limit, so only its size can be the reason for refusal: 13 bytes
  // before the name, 1048576 - 20 letters and 17 bytes after make 1048586, which is 10 over 1 MB.
  const std::string bigJson = R"({"username":")" + std::string((1 << 20) - 20, 'a') + R"(","password":"x"})";
  expectEnvelope(h.request("POST", "/auth", bigJson), 413, "BAD_REQUEST", "ERR_PAYLOAD_TOO_LARGE");
  // The refusals must not leave the server stuck or down.
  EXPECT_EQ(h.get("/health").status, 200);
}

// A body is read only once its route and caller are known, up to the route's own limit: the answer
// comes after the head, before the client has sent any of the body.
TEST(Transport, BodiesPastTheRouteLimitAreRefusedOnTheHead) {
  TestServer s;
  const auto owner = s.newAccount("owner@example.com");
  // Ends with its own line break, so it can be spliced into the request head; cases without a
  // session put an empty string in the same place.
  const std::string auth = "Authorization: Bearer " + owner.access + "\r\n";
  struct Case { std::string what, target, headers; std::size_t length; std::string status; };
  // An empty status means that no answer may come yet. The upload route takes 5 MB but not 12 MB,
  // while JSON routes already refuse 2 MB. The 5 MB upload without a session is within its route's
  // limit, so its 401 comes from the missing session and not from the size.
  const Case cases[] = {
      {"32 MB to a JSON route, signed in", "/api/views", auth, 32u << 20, "413"},
      {"32 MB to a public JSON route", "/api/auth", "", 32u << 20, "413"},
      {"2 MB to a JSON route", "/api/views", auth, 2u << 20, "413"},
      {"5 MB upload without a session", "/api/vin/scan", "", 5u << 20, "401"},
      {"12 MB upload, past the picture cap", "/api/vin/scan", auth, 12u << 20, "413"},
      {"5 MB upload, signed in: read", "/api/vin/scan", auth, 5u << 20, ""},
      {"32 MB to an unknown route", "/api/nothing/here", auth, 32u << 20, "404"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    RawConnection conn(s.port());
    // Only the head is sent: Content-Length announces a body of which no byte follows. An answer
    // therefore shows that the server decided without reading it.
    ASSERT_TRUE(conn.send("POST " + c.target + " HTTP/1.1\r\nHost: x\r\n" + c.headers +
                          "Content-Type: multipart/form-data; boundary=x\r\nContent-Length: " +
                          std::to_string(c.length) + "\r\n\r\n"));
    bool closed = false;
    // Silence is the expected result for the accepted upload, so that case waits one second only;
    // the others get up to ten for their answer.
    const auto answer = conn.read(c.status.empty() ? 1s : 10s, closed);
    if (c.status.empty()) {
      EXPECT_EQ(answer, "");  // waiting for the body
      EXPECT_FALSE(closed);
    } else {
      EXPECT_TRUE(answer.starts_with("HTTP/1.1 " + c.status)) << answer;
    }
  }
  // The connections above were dropped with their bodies unsent, and the server must still answer
  // others.
  EXPECT_EQ(s.http().get("/health").status, 200);
}

// Only "chunked" tells the length of a body without Content-Length. Anything else is refused and the
// connection closed: read as "no body", the bytes that follow would be taken for another request.
TEST(Transport, UnknownTransferEncodingsAreRefusedAndTheConnectionClosed) {
  TestServer s;
  // A complete request that would get a 200 if it were served, which makes it easy to spot in what
  // comes back.
  const std::string smuggled = "GET /api/health HTTP/1.1\r\nHost: x\r\n\r\n";
  // The last value contains a line break and so sends the header twice. "gzip, chunked" is refused
  // too, although chunked comes last in it.
  for (const std::string te : {"xchunked", "identity", "chunked, identity", "gzip, chunked", "chunked\r\nTransfer-Encoding: chunked"}) {
    SCOPED_TRACE(te);
    RawConnection conn(s.port());
    ASSERT_TRUE(conn.send("POST /api/auth HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\nTransfer-Encoding: " +
                          te + "\r\n\r\n" + smuggled));
    bool closed = false;
    const auto answer = conn.read(10s, closed);
    EXPECT_TRUE(answer.starts_with("HTTP/1.1 400")) << answer;
    std::string rest;
    // The close may come after the answer, so this keeps reading for up to 20 times 500 ms, ten
    // seconds in all, and collects whatever else is sent.
    for (int i = 0; i < 20 && !closed; ++i) rest += conn.read(500ms, closed);
    EXPECT_TRUE(closed);
    EXPECT_EQ(rest.find("HTTP/1.1 200"), std::string::npos) << rest;  // the bytes after it were not served
  }
  // A chunked body is read as ever.
  RawConnection conn(s.port());
  // The chunk size is hexadecimal: 14 stands for the 20 bytes of {"refreshToken":"x"}. The capital
  // in "Chunked" checks that the name is compared without regard to case.
  ASSERT_TRUE(conn.send("POST /api/auth/refresh-token HTTP/1.1\r\nHost: x\r\nContent-Type: application/json\r\n"
                        "Transfer-Encoding: Chunked\r\n\r\n14\r\n{\"refreshToken\":\"x\"}\r\n0\r\n\r\n"));
  bool closed = false;
  const auto answer = conn.read(10s, closed);
  EXPECT_TRUE(answer.starts_with("HTTP/1.1 401")) << answer;  // the token was read, and is unknown
  // A body read to its end leaves the connection usable, unlike the refused encodings above.
  EXPECT_FALSE(closed);
}

TEST(Transport, MinimumClientVersion) {
  TestServer s([](app::Config& c) { c.minClientVersion = "0.46.0"; });
  auto& h = s.http();
  // One version below the minimum is refused, and the minimum itself is let in further down.
  const auto old = h.get("/health", {"X-App-Version: 0.45.9"});
  expectEnvelope(old, 426, "UPGRADE_REQUIRED");
  // The answer names the version needed, so a client can tell its user what to update to.
  EXPECT_EQ(old.json().at("details").at("minVersion").as_string(), "0.46.0");
  EXPECT_EQ(h.get("/health", {"X-App-Version: 0.46.0"}).status, 200);
  EXPECT_EQ(h.get("/health").status, 200);  // the renewal and the updater send no version
  // The 401 shows that the request got past the version check to the token; a 426 here would keep
  // clients that send no version from renewing their session.
  EXPECT_EQ(h.post("/auth/refresh-token", {{"refreshToken", "x"}}).status, 401);
}

TEST(Transport, CorsForConfiguredOriginsOnly) {
  // The address ends in a slash but a browser's Origin header never does, so the slash must not
  // count in the comparison.
  TestServer s([](app::Config& c) { c.publicUrl = "https://shop.example.com/"; });
  auto& h = s.http();
  auto r = h.get("/health", {"Origin: https://shop.example.com"});
  EXPECT_EQ(r.header("access-control-allow-origin"), "https://shop.example.com");
  // With credentials allowed, browsers reject "*" as the allowed origin, hence the exact origin in
  // the answer.
  EXPECT_EQ(r.header("access-control-allow-credentials"), "true");
  EXPECT_NE(r.header("access-control-expose-headers").find("Content-Disposition"), std::string::npos);
  // This origin is accepted although the configuration above does not name it.
  r = h.get("/health", {"Origin: ferrovex://localhost"});
  EXPECT_EQ(r.header("access-control-allow-origin"), "ferrovex://localhost");
  // A foreign origin still gets its answer, only without the header that would let the browser
  // hand it to the page.
  r = h.get("/health", {"Origin: https://evil.example.net"});
  EXPECT_EQ(r.header("access-control-allow-origin"), "");
  // Browsers send a preflight without credentials, so it must succeed with no session, even on a
  // route that needs one.
  r = h.request("OPTIONS", "/views/0000", "", {"Origin: https://shop.example.com", "Access-Control-Request-Method: PUT",
                                               "Access-Control-Request-Headers: authorization, content-type, x-app-version"});
  EXPECT_EQ(r.status, 204);
  EXPECT_NE(r.header("access-control-allow-methods").find("PUT"), std::string::npos);
  EXPECT_NE(r.header("access-control-allow-headers").find("x-app-version"), std::string::npos);
}

TEST(Transport, ServesTheWebEditionWithItsPolicy) {
  const auto root = tempDir("fx-web");
  std::filesystem::create_directories(root / "assets");
  std::ofstream(root / "index.html") << "<!doctype html><title>app</title>";
  std::ofstream(root / "assets" / "main-abc.js") << "console.log(1)";
  std::ofstream(root / "privacy.html") << "privacy";
  // Lies next to the web root, not in it, as the target for the paths below that try to climb out.
  std::ofstream(root.parent_path() / "secret.txt") << "secret";
  TestServer s([&](app::Config& c) { c.webRoot = root; });
  // Built on the server's base address, without the "/api" prefix, to reach the web files.
  HttpClient web(s.base());

  auto r = web.get("/");
  EXPECT_EQ(r.status, 200);
  EXPECT_NE(r.body.find("<title>app"), std::string::npos);
  // Compared as a whole, so a change to one directive of the policy has to be made here as well.
  EXPECT_EQ(r.header("content-security-policy"),
            "default-src 'self' 'unsafe-inline' 'unsafe-eval'; connect-src 'self' https: http://localhost:* "
            "http://127.0.0.1:*; img-src 'self' data: https: blob:; style-src 'self' 'unsafe-inline' https:; "
            "font-src 'self' https: data:; script-src 'self' 'unsafe-inline' 'unsafe-eval'; frame-ancestors 'self'");
  EXPECT_EQ(r.header("x-frame-options"), "SAMEORIGIN");
  EXPECT_EQ(r.header("referrer-policy"), "strict-origin-when-cross-origin");
  EXPECT_EQ(r.header("strict-transport-security"), "");  // served over plain HTTP
  r = web.get("/assets/main-abc.js");
  EXPECT_EQ(r.header("content-type"), "text/javascript; charset=utf-8");
  // The policy goes with the page, not with its scripts.
  EXPECT_EQ(r.header("content-security-policy"), "");
  // Files under assets may be cached for good, so their names have to change when their content
  // does.
  EXPECT_NE(r.header("cache-control").find("immutable"), std::string::npos);
  EXPECT_EQ(web.get("/privacy").body, "privacy");                                        // P + ".html"
  EXPECT_NE(web.get("/worksheets/0190-abc").body.find("<title>app"), std::string::npos);  // deep link
  // The same climb written plainly, with encoded dots and with encoded slashes; decoding must not
  // bring the parent folder within reach.
  for (const char* path : {"/../secret.txt", "/%2e%2e/secret.txt", "/assets/..%2f..%2fsecret.txt"})
    EXPECT_EQ(web.get(path).body.find("secret"), std::string::npos) << path;
  EXPECT_EQ(web.get("/api/nothing").status, 404);  // the API never falls back to the page

  // Served over HTTPS (behind a proxy that ends TLS), browsers are told to keep to it.
  TestServer secure([&](app::Config& c) {
    c.webRoot = root;
    c.publicUrl = "https://shop.example.com";
  });
  // This request too is plain HTTP: the header follows the scheme of publicUrl, not that of the
  // connection.
  r = HttpClient(secure.base()).get("/");
  EXPECT_EQ(r.header("strict-transport-security"), "max-age=31536000");
  EXPECT_EQ(r.header("x-frame-options"), "SAMEORIGIN");
  // Both servers read from this folder, so it goes last.
  std::filesystem::remove_all(root);
}

}  // namespace
}  // namespace fx::test
