// Account access over HTTP: sign-up, verification, sign-in, renewal, sign-out, password reset.
#include "auth/access_tokens.h"
#include "core/crypto.h"
#include "core/time.h"
#include "support/test_server.h"

#include <gtest/gtest.h>

#include <chrono>
#include <thread>

namespace fx::test {
namespace {

std::string messageOf(const HttpResult& r) { return std::string(r.json().at("message").as_string()); }

// Takes one account through its sessions in order. Each step depends on the state the step before
// left behind, so the blocks cannot be moved around freely.
TEST(AuthHttp, SignUpVerifySignInValidateRefreshLogout) {
  TestServer s;
  auto& h = s.http();
  // The address is given in mixed case; the steps below find it in lower case, in the mail as well
  // as at sign-in.
  auto r = h.post("/users", {{"fullname", "Marie Tremblay"}, {"email", "Marie.T@Example.com"}, {"password", "Garage1!"},
                             {"newsletterOptin", true}, {"language", "fr"}});
  ASSERT_EQ(r.status, 201) << r.body;

  // Not verified yet: refused with 403 so the interface asks for the code.
  r = h.post("/auth", {{"username", "marie.t@example.com"}, {"password", "Garage1!"}});
  EXPECT_EQ(r.status, 403);
  EXPECT_EQ(r.json().at("type").as_string(), "FORBIDDEN");

  const auto mail = s.waitForMail("marie.t@example.com");
  EXPECT_NE(mail.find("Subject: =?UTF-8?B?"), std::string::npos);  // French subject, encoded
  EXPECT_NE(mail.find("Bonjour Marie Tremblay"), std::string::npos);
  EXPECT_NE(mail.find("http://app.test/verify-email?t="), std::string::npos);
  r = h.get("/users/verify/" + TestServer::linkToken(mail));
  ASSERT_EQ(r.status, 200) << r.body;
  EXPECT_EQ(r.json().at("type").as_string(), "VERIFICATION");
  EXPECT_EQ(r.json().at("user").at("email").as_string(), "marie.t@example.com");

  const auto session = s.signIn("Marie.T@example.com", "Garage1!");
  r = h.post("/auth", {{"username", "marie.t@example.com"}, {"password", "Garage1!"}});
  const auto payload = r.json().as_object();
  // The person who signs up gets full rights in the account created along with them.
  EXPECT_EQ(payload.at("user").at("permissionFlags").as_string(), "FULL_ADMIN");
  EXPECT_TRUE(payload.at("user").at("verified").as_bool());
  // The key is present in the answer, but it carries no value.
  EXPECT_TRUE(payload.at("user").at("password").is_null());
  EXPECT_FALSE(payload.at("account").at("isBetaAccount").as_bool());
  EXPECT_EQ(payload.at("account").at("preferences").at("currency").as_string(), "CAD");
  // Signing in by user name works as well.
  EXPECT_EQ(h.post("/auth", {{"username", session.username}, {"password", "Garage1!"}}).status, 200);

  EXPECT_EQ(h.get("/auth/validate", session.auth()).status, 200);

  r = h.post("/auth/refresh-token", {{"refreshToken", session.refresh}});
  ASSERT_EQ(r.status, 200) << r.body;
  const std::string access2(r.json().at("accessToken").as_string()), refresh2(r.json().at("refreshToken").as_string());
  // Each renewal hands out a new refresh token, which leaves the previous one used up.
  EXPECT_NE(refresh2, session.refresh);
  EXPECT_EQ(h.get("/auth/validate", {"Authorization: Bearer " + access2}).status, 200);

  // The old refresh token is refused, and its reuse ends the whole session.
  r = h.post("/auth/refresh-token", {{"refreshToken", session.refresh}});
  EXPECT_EQ(r.status, 401);
  // refresh2 was never used, so its refusal comes from the reuse of the older token just above.
  // That call has to come first.
  EXPECT_EQ(h.post("/auth/refresh-token", {{"refreshToken", refresh2}}).status, 401);
  // access2 was accepted a moment ago; that it is refused now shows the session is looked up and
  // the signature alone is not enough.
  EXPECT_EQ(h.get("/auth/validate", {"Authorization: Bearer " + access2}).status, 401);

  // Sign-out revokes the access token and the refresh token of that session only.
  const auto a = s.signIn("marie.t@example.com", "Garage1!");
  // The second session of the same user is the control: it must still work after the first one
  // signs out.
  const auto b = s.signIn("marie.t@example.com", "Garage1!");
  EXPECT_EQ(h.post("/auth/logout", json::object{}, a.auth()).status, 204);
  EXPECT_EQ(h.get("/auth/validate", a.auth()).status, 401);
  EXPECT_EQ(h.post("/auth/refresh-token", {{"refreshToken", a.refresh}}).status, 401);
  EXPECT_EQ(h.get("/auth/validate", b.auth()).status, 200);
}

// Each body breaks one rule, so the expected message names exactly that rule. "abc1!" has five
// characters and is too short; "abcdef" is long enough but has no digit or special character.
TEST(AuthHttp, SignUpRefusals) {
  TestServer s;
  auto& h = s.http();
  // Needed by the last case, which repeats this address in upper case to show that the comparison
  // ignores case.
  s.newAccount("taken@example.com");
  struct Case { json::object body; long status; std::string message; };
  const Case cases[] = {
      {{{"fullname", ""}, {"email", "a@example.com"}, {"password", "abc12!"}}, 400, "ERR_FULLNAME_REQUIRED"},
      {{{"fullname", "A"}, {"email", "not-an-address"}, {"password", "abc12!"}}, 400, "ERR_INVALID_EMAIL"},
      {{{"fullname", "A"}, {"email", "a@example.com"}, {"password", "abc1!"}}, 400, "ERR_PASSWORD_MIN"},
      {{{"fullname", "A"}, {"email", "a@example.com"}, {"password", "abcdef"}}, 400, "ERR_WEAK_PASSWORD"},
      {{{"fullname", "A"}, {"email", "TAKEN@example.com"}, {"password", "abc12!"}}, 409, "ERR_EMAIL_ALREADY_EXISTS"},
  };
  for (const auto& c : cases) {
    const auto r = h.post("/users", c.body);
    EXPECT_EQ(r.status, c.status) << r.body;
    EXPECT_EQ(messageOf(r), c.message);
  }
}

TEST(AuthHttp, WrongCredentialsAreNotA401) {
  TestServer s;
  auto& h = s.http();
  s.newAccount("jo@example.com");
  // A wrong password, an unknown address and an unknown user name must give the same status,
  // message and code, so the answer does not tell whether an account exists.
  for (const auto& [name, pw] : std::vector<std::pair<std::string, std::string>>{
           {"jo@example.com", "Wrong1!!"}, {"nobody@example.com", "Secret1!"}, {"nobody", "Secret1!"}}) {
    const auto r = h.post("/auth", {{"username", name}, {"password", pw}});
    EXPECT_EQ(r.status, 400) << r.body;  // a 401 would make the interface try a renewal
    EXPECT_EQ(messageOf(r), "ERR_INVALID_CREDENTIALS");
    EXPECT_EQ(r.json().at("code").as_string(), "AUTH_INVALID_CREDENTIALS");
  }
  // A name that cannot be a sign-in name, here because of its double space, is refused for its
  // format, not as wrong credentials.
  const auto r = h.post("/auth", {{"username", "two  spaces"}, {"password", "x"}});
  EXPECT_EQ(messageOf(r), "ERR_USERNAME_INVALID_FORMAT");
}

// Builds tokens that each differ from a good one in a single respect and checks the code given for
// each. The claims come from a live session, so a refusal can be put down to that one difference.
TEST(AuthHttp, TamperedExpiredAndForeignTokensAreRefused) {
  TestServer s;
  auto& h = s.http();
  const auto session = s.newAccount("jo@example.com");
  // A token has three parts, so the first and the last dot enclose the payload.
  const auto dot1 = session.access.find('.'), dot2 = session.access.rfind('.');
  const auto claims = json::parse(*crypto::base64UrlDecode(session.access.substr(dot1 + 1, dot2 - dot1 - 1))).as_object();
  const std::string sid(claims.at("sid").as_string());

  // Must be the key the test server signs with. With another key, the expired and unknown-session
  // cases would be refused for their signature and would not reach the check they are meant for.
  auth::AccessTokens sameKey("test-signing-key-0123456789-0123456789", 60);
  // Issued an hour ago for 60 seconds, so it ran out 3,540 seconds ago.
  const auto expired = sameKey.issue(session.userUuid, session.accountUuid, sid, nowMs() / 1000 - 3600);
  const auto otherKey = auth::AccessTokens("some-other-key-0123456789-0123456789").issue(session.userUuid, session.accountUuid, sid, nowMs() / 1000);
  // The substring starts at the first dot and stops before the second, so it brings its own
  // leading dot. The final "." leaves the signature empty.
  const auto noneAlg = crypto::base64UrlEncode(R"({"alg":"none","typ":"JWT"})") + session.access.substr(dot1, dot2 - dot1) + ".";
  auto flipped = session.access;
  // Changes one character inside the payload. Choosing between A and B ensures that the new
  // character differs from the old one.
  flipped[dot1 + 5] = flipped[dot1 + 5] == 'A' ? 'B' : 'A';
  // Correctly signed and not expired, but no session has this id, which gets a code of its own.
  const auto unknownSession = sameKey.issue(session.userUuid, session.accountUuid, "01a27deb-0000-7000-8000-000000000000", nowMs() / 1000);

  const std::pair<std::string, std::string> cases[] = {
      {expired, "AUTH_TOKEN_EXPIRED"},      {otherKey, "AUTH_INVALID_TOKEN"}, {noneAlg, "AUTH_INVALID_TOKEN"},
      {flipped, "AUTH_INVALID_TOKEN"},      {"garbage", "AUTH_INVALID_TOKEN"},
      {unknownSession, "AUTH_SESSION_EXPIRED"},
  };
  for (const auto& [token, code] : cases) {
    const auto r = h.get("/views", {"Authorization: Bearer " + token});
    EXPECT_EQ(r.status, 401) << token;
    EXPECT_EQ(r.json().at("code").as_string(), code) << token;
    // Never the wording that makes the interface skip the renewal.
    EXPECT_EQ(r.body.find("does not belong"), std::string::npos);
  }
  // A request without a token is told apart from one with a bad token.
  EXPECT_EQ(h.get("/views").json().at("code").as_string(), "AUTH_NO_TOKEN");
  // The genuine token still works, so the refused ones did not end its session.
  EXPECT_EQ(h.get("/views", session.auth()).status, 200);
}

// Goes from asking for a link to signing in with the new password, and checks what the reset ends
// along the way.
TEST(AuthHttp, LostPasswordAndReset) {
  TestServer s;
  auto& h = s.http();
  const auto first = s.newAccount("jo@example.com", "Secret1!");
  const auto known = h.post("/lost-password", {{"username", "jo@example.com"}});
  const auto unknown = h.post("/lost-password", {{"username", "nobody@example.com"}});
  EXPECT_EQ(known.status, 200);
  EXPECT_EQ(known.body, unknown.body);  // the same answer either way

  // The index counts the mails to this address from 0. The sign-up mail comes first, so the first
  // reset mail is number 1.
  const auto token = TestServer::linkToken(s.waitForMail("jo@example.com", 1));
  // Looking a reset link up does not spend it: the same token still sets the password below.
  auto r = h.get("/users/verify/" + token);
  ASSERT_EQ(r.status, 200);
  EXPECT_EQ(r.json().at("type").as_string(), "PASSWORD_RESET");

  // A password that breaks the rules is refused without using the token up, so the user can try
  // again with the same link.
  r = h.put("/users/reset-password/" + token, {{"password", "abcdef"}});
  EXPECT_EQ(r.status, 400);
  EXPECT_EQ(messageOf(r), "ERR_PASSWORD_SPECIAL_CHAR");
  EXPECT_EQ(h.put("/users/reset-password/" + token, {{"password", "Changed2@"}}).status, 200);
  // The token works once; the old password and the old sessions are gone.
  EXPECT_EQ(messageOf(h.put("/users/reset-password/" + token, {{"password", "Again3#x"}})), "ERR_INVALID_VERIFY_TOKEN");
  EXPECT_EQ(h.get("/users/verify/" + token).status, 400);
  // This session was opened before the reset and has not signed out; setting the password ended
  // it.
  EXPECT_EQ(h.get("/auth/validate", first.auth()).status, 401);
  EXPECT_EQ(h.post("/auth", {{"username", "jo@example.com"}, {"password", "Secret1!"}}).status, 400);
  EXPECT_EQ(h.post("/auth", {{"username", "jo@example.com"}, {"password", "Changed2@"}}).status, 200);
  const auto nonsense = h.get("/users/verify/nonsense").json();
  EXPECT_EQ(nonsense.at("message").as_string(), "ERR_INVALID_VERIFY_TOKEN");
  EXPECT_EQ(nonsense.at("type").as_string(), "VALIDATION");  // a form shows it under "Invalid data"
}

TEST(AuthHttp, SettingAPasswordEndsEveryEarlierLink) {
  TestServer s;
  auto& h = s.http();
  const auto jo = s.newAccount("jo@example.com", "Secret1!");
  // Two links asked for; the newer one is used: the older one no longer sets a password.
  h.post("/lost-password", {{"username", "jo@example.com"}});
  const auto older = TestServer::linkToken(s.waitForMail("jo@example.com", 1));
  h.post("/lost-password", {{"username", "jo@example.com"}});
  const auto newer = TestServer::linkToken(s.waitForMail("jo@example.com", 2));
  // If both requests had sent the same token, the refusal of the older link would prove nothing
  // beyond single use.
  ASSERT_NE(older, newer);
  EXPECT_EQ(h.put("/users/reset-password/" + newer, {{"password", "Newer2@x"}}).status, 200);
  EXPECT_EQ(messageOf(h.put("/users/reset-password/" + older, {{"password", "Older3#x"}})), "ERR_INVALID_VERIFY_TOKEN");

  // A link asked for, then the password changed by its owner: the link is spent too.
  h.post("/lost-password", {{"username", "jo@example.com"}});
  // Mail 3, after the sign-up mail and the two reset mails above.
  const auto pending = TestServer::linkToken(s.waitForMail("jo@example.com", 3));
  const auto session = s.signIn("jo@example.com", "Newer2@x");
  // Here the password is changed from inside a signed-in session and no link is used, yet the
  // pending link must stop working all the same.
  ASSERT_EQ(h.patch("/users/" + session.userUuid, {{"password", "Mine4$xy"}}, session.auth()).status, 200);
  // The lookup refuses the spent link too, before a new password is even sent.
  EXPECT_EQ(h.get("/users/verify/" + pending).status, 400);
  EXPECT_EQ(messageOf(h.put("/users/reset-password/" + pending, {{"password", "Thief5%x"}})), "ERR_INVALID_VERIFY_TOKEN");
  EXPECT_EQ(h.post("/auth", {{"username", "jo@example.com"}, {"password", "Mine4$xy"}}).status, 200);
}

// Reads the mail queue directly, since HTTP answers do not show what is stored there.
TEST(AuthHttp, SentMailKeepsNoBody) {
  TestServer s;
  s.newAccount("jo@example.com", "Secret1!");
  s.http().post("/lost-password", {{"username", "jo@example.com"}});
  const auto token = TestServer::linkToken(s.waitForMail("jo@example.com", 1));
  auto c = s.app().services().db.lease();
  // The outbox file is written before the row is marked sent: wait for the mark.
  for (int i = 0; i < 100 && c.queryOne("SELECT id FROM mail_queue WHERE status <> 'sent'"); ++i)
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
  // Covers all rows, so the sign-up mail is checked as well as the reset mail.
  for (const auto& row : c.query("SELECT status, body_text FROM mail_queue")) {
    EXPECT_EQ(row.text("status"), "sent");
    EXPECT_EQ(row.text("body_text"), "");
  }
  // Looks for the token itself, because anyone able to read it from the table could set the
  // password.
  EXPECT_FALSE(c.queryOne("SELECT id FROM mail_queue WHERE body_text LIKE :t", {{"t", "%" + token + "%"}}));
}

TEST(AuthHttp, RateLimitsSignIn) {
  // Switched on for this test; the server is otherwise started with its usual test settings.
  TestServer s([](app::Config& c) { c.rateLimits = true; });
  auto& h = s.http();
  long last = 0;
  // Only the last status is kept, so the test requires the limit to be reached within twelve tries
  // without fixing the exact number.
  for (int i = 0; i < 12; ++i) last = h.post("/auth", {{"username", "someone"}, {"password", "Wrong1!"}}).status;
  EXPECT_EQ(last, 429);
  const auto r = h.post("/auth", {{"username", "someone"}, {"password", "Wrong1!"}});
  EXPECT_EQ(r.json().at("type").as_string(), "RATE_LIMIT");
  EXPECT_GT(r.json().at("details").at("retryAfter").as_int64(), 0);
  // Another name from the same address is still heard.
  EXPECT_EQ(h.post("/auth", {{"username", "other"}, {"password", "Wrong1!"}}).status, 400);

  // An account counts once, whichever of its names is typed.
  const auto jo = s.newAccount("jo.smith@gmail.com", "Secret1!");
  for (int i = 0; i < 4; ++i) h.post("/auth", {{"username", "jo.smith@gmail.com"}, {"password", "Wrong1!"}});
  // With the four above this makes nine failures for one account, split between its address and
  // its user name.
  for (int i = 0; i < 5; ++i) h.post("/auth", {{"username", jo.username}, {"password", "Wrong1!"}});
  // The same address without its dot, used here for the first time. It is refused at once because
  // it leads to the same account and so to the same count.
  EXPECT_EQ(h.post("/auth", {{"username", "josmith@gmail.com"}, {"password", "Wrong1!"}}).status, 429);
}

}  // namespace
}  // namespace fx::test
