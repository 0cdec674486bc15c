/*
 * Carries out the account flows: each checks its input, works on a leased connection and throws an
 * ApiError to refuse. A one-time token takes a person from a mail to verify or resetPassword, and
 * an invited person from the first to the second. signIn opens a session and hands out an access
 * token with a refresh token; refresh swaps the pair for a new one, and logout revokes the
 * session. authenticate looks the session up in the database on each call, so a revoked session
 * stops working although its access token has not expired. Mail is queued inside a transaction and
 * the queue is notified after the commit.
 */
#include "auth/service.h"

#include "auth/account_rules.h"
#include "auth/emails.h"
#include "auth/user_repository.h"
#include "core/crypto.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"
#include "workspace/accounts.h"

#include <sodium.h>
#include <strings.h>

namespace fx::auth {
namespace {

constexpr std::string_view kVerification = "VERIFICATION";
constexpr std::string_view kPasswordReset = "PASSWORD_RESET";
// Lifetimes here are in milliseconds, as nowMs() counts; the calls to the access token code divide
// by 1000 because they take seconds.
constexpr std::int64_t kDay = 24 * 3600 * 1000LL;
constexpr std::int64_t kVerificationLifetime = 7 * kDay;
constexpr std::int64_t kResetLifetime = 2 * 3600 * 1000LL;
// Comes to 2,592,000,000 ms, more than a signed 32-bit integer holds, so these constants must stay
// 64-bit.
constexpr std::int64_t kSessionLifetime = 30 * kDay;
constexpr std::int64_t kResendPause = 10 * 60 * 1000LL;

// An empty list is no refusal, so the result of a rule can be passed in directly. Otherwise the
// first code becomes the error's message and the details carry them all.
void refuseWith(const std::string& field, const std::vector<std::string>& codes) {
  if (codes.empty()) return;
  json::array details;
  for (const auto& c : codes) details.push_back(json::object{{"field", field}, {"message", c}});
  throw ApiError(ErrorType::VALIDATION, codes.front(), std::move(details));
}

std::string language(const db::Row& user) { return user.text("language"); }
// An empty full name counts as a missing one, so a mail greets the person by user name instead of
// by nothing.
std::string displayName(const db::Row& user) {
  const auto full = user.optText("fullname");
  return full && !full->empty() ? *full : user.text("username");
}

std::string link(const AuthDeps& d, const std::string& token) { return verifyLink(d.publicUrl, token); }

// A fresh one-time token mailed to the user.
void sendToken(AuthDeps& d, db::Conn& c, const db::Row& user, std::string_view kind) {
  // The raw token exists only in the mail; tokens::insert stores its hash, so the same link cannot
  // be sent again later, only a new one.
  const auto raw = crypto::randomToken(20);
  tokens::insert(c, user.integer("id"), kind, raw, nowMs() + (kind == kVerification ? kVerificationLifetime : kResetLifetime));
  const auto email = user.text("email");
  const auto message = kind == kVerification
                           ? verificationEmail(email, displayName(user), language(user), link(d, raw), raw)
                           : passwordResetEmail(email, displayName(user), language(user), link(d, raw), raw);
  // Uses the caller's connection, so token and message belong to one transaction. The caller has
  // to commit and then call notify.
  d.mail.enqueue(c, user.integer("account_id"), message);
}

// Unknown, expired, used and wrong-kind tokens get the same code, so the answer does not tell
// which of these it was.
[[noreturn]] void invalidToken() { throw ApiError(ErrorType::VALIDATION, "ERR_INVALID_VERIFY_TOKEN"); }

// The session row comes first because the refresh token refers to its id and the access token to
// its uuid. The caller must commit before handing out the result, or both tokens name a session
// that was never stored.
json::object issueSession(AuthDeps& d, db::Conn& c, std::int64_t userId, const std::string& userUuid,
                          const std::string& accountUuid) {
  const auto sessionUuid = newUuid();
  const auto sessionId = sessions::insert(c, userId, sessionUuid, nowMs() + kSessionLifetime);
  const auto refreshToken = crypto::randomToken(32);
  sessions::insertRefresh(c, sessionId, refreshToken);
  return json::object{{"accessToken", d.tokens.issue(userUuid, accountUuid, sessionUuid, nowMs() / 1000)},
                      {"refreshToken", refreshToken}};
}

}  // namespace

// Builds the name from the part before the @: "anna.b+news" gives "anna_b_news", "42" gives "u42"
// and "j" gives "j00". Other characters are dropped. The result is free only at the moment of the
// look-up, so the insert can still collide.
std::string freeUsername(db::Conn& c, const std::string& email) {
  std::string base;
  for (char ch : email.substr(0, email.find('@'))) {
    if (std::isalnum(static_cast<unsigned char>(ch)) || ch == '_' || ch == '-') base.push_back(ch);
    else if (ch == '.' || ch == '+') base.push_back('_');
  }
  // Done before the cut to 20, so that the added letter counts towards the length.
  if (base.empty() || std::isdigit(static_cast<unsigned char>(base.front()))) base = "u" + base;
  if (base.size() > 20) base.resize(20);
  while (base.size() < 3) base.push_back('0');
  if (!users::usernameTaken(c, base)) return base;
  for (int i = 0; i < 50; ++i) {
    // The suffix runs from 1000 to 9999, so a base of 20 characters grows to 24 at most.
    const auto candidate = base + std::to_string(1000 + randombytes_uniform(9000));
    if (!users::usernameTaken(c, candidate)) return candidate;
  }
  // After the plain name and 50 numbered ones were all taken, a random name unrelated to the
  // address ends the search.
  return "u" + crypto::randomToken(9).substr(0, 12);
}

// Gathers the problems of all three fields before refusing, so a form can show them together. The
// order of the checks matters: the first problem found gives the error its message.
json::object signUp(AuthDeps& d, const SignUpInput& in, const std::string& ip) {
  d.limiter.hit("signup:" + ip, limits::signUpPerIp);
  std::vector<std::pair<std::string, std::string>> issues;
  const auto fullname = in.fullname.value_or("");
  // Missing, empty and blank names all end here, since the search finds no other character in any
  // of them.
  if (fullname.find_first_not_of(" \t") == std::string::npos) issues.emplace_back("fullname", "ERR_FULLNAME_REQUIRED");
  else if (utf8Length(fullname) > 255) issues.emplace_back("fullname", "ERR_FULLNAME_MAX_LENGTH");
  // The length limit counts bytes, unlike that of the full name, which counts characters. The
  // password rules run only when the password is neither empty nor too long.
  const auto password = in.password.value_or("");
  if (password.empty()) issues.emplace_back("password", "ERR_PASSWORD_REQUIRED");
  else if (password.size() > 256) issues.emplace_back("password", "ERR_PASSWORD_MAX_LENGTH");
  else for (const auto& code : signUpPasswordRule(password)) issues.emplace_back("password", code);
  const auto email = lower(in.email.value_or(""));
  if (email.empty()) issues.emplace_back("email", "ERR_EMAIL_REQUIRED");
  else if (!isEmail(email)) issues.emplace_back("email", "ERR_INVALID_EMAIL");
  if (!issues.empty()) {
    json::array details;
    for (const auto& [f, code] : issues) details.push_back(json::object{{"field", f}, {"message", code}});
    throw ApiError(ErrorType::VALIDATION, issues.front().second, std::move(details));
  }
  // Matches by prefix: "en-GB" gives "en", while "de" or no language at all gives "fr".
  const auto lang = in.language && in.language->rfind("en", 0) == 0 ? "en" : "fr";
  const auto hash = hashPassword(password, d.cost);  // before the transaction: it is slow

  auto c = d.db.lease();
  db::Tx tx(c);
  // Answers the usual case before a workspace is created; the catch below handles an address taken
  // between this look-up and the insert.
  if (users::emailTaken(c, email)) conflict("ERR_EMAIL_ALREADY_EXISTS");
  const auto ws = workspace::createWorkspace(c, fullname, std::string(lang) == "en" ? "en" : "");
  // The user starts unverified, so signIn refuses them until the mailed link has been followed.
  NewUser u{ws.id, freeUsername(c, email), email, fullname, hash, Role::FULL_ADMIN, false, lang, in.newsletter};
  const auto uuid = newUuid();
  std::int64_t userId = 0;
  try {
    userId = users::insert(c, u, uuid);
  } catch (const db::UniqueViolation&) {
    conflict("ERR_EMAIL_ALREADY_EXISTS");  // a sign-up with the same address committed first
  }
  // Read back because sendToken takes a database row, from which it needs the id, account, names
  // and language.
  const auto user = users::byId(c, userId);
  sendToken(d, c, *user, kVerification);
  tx.commit();
  // Follows the commit, so the queue is not told of a message that could still be rolled back.
  d.mail.notify();
  return json::object{{"uuid", uuid}, {"email", email}, {"username", u.username}};
}

// Answers for both kinds of link. A reset link is only checked, while a verification link marks
// the address as verified and, for an invited user, returns a reset token with which to choose a
// password.
json::object verify(AuthDeps& d, const std::string& token, const std::string& ip) {
  d.limiter.hit("verify:" + ip, limits::verifyPerIp);
  auto c = d.db.lease();
  db::Tx tx(c);
  // An overlong token is treated as unknown without being hashed or looked up.
  const auto row = token.size() <= 128 ? tokens::find(c, token) : std::nullopt;
  if (!row || row->integer("token_expires_at") < nowMs()) invalidToken();
  const auto kind = row->text("kind");
  const bool used = !row->isNull("token_used_at");
  json::object user{{"email", orNull(row->optText("email"))}, {"username", row->text("username")},
                    {"fullname", orNull(row->optText("fullname"))}};
  if (kind == kPasswordReset) {
    if (used) invalidToken();
    // The token stays unused here; resetPassword consumes it. Marking it now would make the form
    // that follows fail.
    return json::object{{"type", kPasswordReset}, {"user", user}};
  }
  // Invited users are stored without a hash, and this is how they are told from people who signed
  // up themselves.
  const bool needsPassword = row->isNull("password_hash");
  // A token can be marked used without its link having been opened, because users::setPassword
  // ends all open tokens of the user. The address is then still unproven, so the link is refused.
  if (used && !row->flag("verified")) invalidToken();
  if (used && !needsPassword) return json::object{{"type", kVerification}, {"user", user}};  // the account is ready
  // First use; or an invitation followed again before its password was chosen (a closed tab): the link,
  // still valid, leads to the password step once more.
  if (!used) {
    tokens::markUsed(c, row->integer("token_id"));
    users::setVerified(c, row->integer("id"));
  }
  json::object out{{"type", kVerification}, {"user", user}};
  if (needsPassword) {
    const auto reset = crypto::randomToken(20);
    // Returned in the answer instead of mailed, and valid for a day rather than two hours.
    // Following the invitation again adds another such token; setting the password ends them all.
    tokens::insert(c, row->integer("id"), kPasswordReset, reset, nowMs() + kDay);
    out["needsPassword"] = true;
    out["passwordResetToken"] = reset;
  }
  tx.commit();
  return out;
}

// Looks at the token twice: once to avoid a slow hash for a bad link, and again inside the
// transaction, where it is consumed.
void resetPassword(AuthDeps& d, const std::string& token, const std::optional<std::string>& password,
                   const std::string& ip) {
  // Shares its counter with verify, so calls to either use up the same allowance of an address.
  d.limiter.hit("verify:" + ip, limits::verifyPerIp);
  const auto pw = password.value_or("");
  if (pw.empty()) refuseWith("password", {"ERR_PASSWORD_REQUIRED"});
  if (pw.size() > 256) refuseWith("password", {"ERR_PASSWORD_MAX_LENGTH"});
  refuseWith("password", passwordRule(pw));
  {
    // The lease is confined to this block, so no connection is held while the password is being
    // hashed.
    auto c = d.db.lease();
    const auto row = token.size() <= 128 ? tokens::find(c, token) : std::nullopt;
    if (!row || row->text("kind") != kPasswordReset || !row->isNull("token_used_at") ||
        row->integer("token_expires_at") < nowMs())
      invalidToken();
  }
  const auto hash = hashPassword(pw, d.cost);
  auto c = d.db.lease();
  db::Tx tx(c);
  // markUsed settles a race: its UPDATE touches only an unused token, so of two requests with the
  // same link one goes on and the other is refused.
  const auto row = tokens::find(c, token);
  if (!row || !tokens::markUsed(c, row->integer("token_id"))) invalidToken();  // used meanwhile
  users::setPassword(c, row->integer("id"), hash);
  users::setVerified(c, row->integer("id"));  // the link proved the address
  // Whoever was signed in before the reset has to sign in again with the new password.
  sessions::revokeAllOf(c, row->integer("id"));
  tx.commit();
}

// An unknown name and an account without an address return just as a successful call does.
void lostPassword(AuthDeps& d, const std::optional<std::string>& name, const std::string& ip) {
  const auto n = name.value_or("");
  if (n.find_first_not_of(" \t") == std::string::npos) refuseWith("username", {"ERR_USERNAME_OR_EMAIL_REQUIRED"});
  d.limiter.hit("lost:" + ip, limits::lostPasswordPerIp);
  // Lower-cased so that another spelling of the same name does not start a new count. This limit
  // holds across addresses, the one above across names.
  d.limiter.hit("lost-name:" + lower(n), limits::lostPasswordPerName);
  auto c = d.db.lease();
  db::Tx tx(c);
  const auto user = users::bySignInName(c, n);
  if (!user || user->isNull("email")) return;
  sendToken(d, c, *user, kPasswordReset);
  tx.commit();
  d.mail.notify();
}

// Checks the form, then the limits, then the password, and only then whether the address is
// verified. That last refusal therefore reaches only someone who knows the password.
json::object signIn(AuthDeps& d, const std::optional<std::string>& name, const std::optional<std::string>& password,
                    const std::string& ip) {
  const auto n = name.value_or("");
  const auto pw = password.value_or("");
  std::vector<std::pair<std::string, std::string>> issues;
  if (n.empty()) issues.emplace_back("username", "ERR_USERNAME_REQUIRED");
  else if (n.size() > 254 || !isSignInName(n)) issues.emplace_back("username", "ERR_USERNAME_INVALID_FORMAT");
  if (pw.empty()) issues.emplace_back("password", "ERR_PASSWORD_REQUIRED");
  if (!issues.empty()) {
    json::array details;
    for (const auto& [f, code] : issues) details.push_back(json::object{{"field", f}, {"message", code}});
    throw ApiError(ErrorType::VALIDATION, issues.front().second, std::move(details));
  }
  d.limiter.hit("signin:" + ip, limits::signInPerIp);
  auto c = d.db.lease();
  const auto user = users::bySignInName(c, n);
  // Counted per account (whatever alias of it was typed) and address together: guesses from one
  // place do not lock the owner out elsewhere.
  d.limiter.hit("signin-account:" + (user ? user->text("uuid") : lower(n)) + "@" + ip, limits::signInPerAccount);
  // A password over 256 bytes counts as wrong without being hashed; no longer one can be set
  // anywhere in these flows.
  const bool ok = user && !user->isNull("password_hash") && pw.size() <= 256 &&
                  verifyPassword(user->text("password_hash"), pw);
  // There is no stored hash to compare with in these cases, so this call takes the place of
  // verifyPassword, at the configured cost, before the same refusal as for a wrong password.
  if (!user || user->isNull("password_hash")) verifyAgainstNothing(pw, d.cost);
  if (!ok)
    throw ApiError(ErrorType::UNAUTHORIZED, "ERR_INVALID_CREDENTIALS").withStatus(400).withCode("AUTH_INVALID_CREDENTIALS");

  // From here on user is known to hold a row, because ok cannot be true without one.
  db::Tx tx(c);
  if (!user->flag("verified")) {
    // Send a fresh link unless one went out a moment ago.
    const auto last = tokens::lastCreated(c, user->integer("id"), kVerification);
    // With a link created at 12:00, a sign-in at 12:09 sends nothing and one at 12:11 sends a new
    // link. Invitations count too, as their tokens are of the same kind.
    if (!user->isNull("email") && (!last || *last + kResendPause < nowMs())) {
      sendToken(d, c, *user, kVerification);
      tx.commit();
      d.mail.notify();
    }
    throw ApiError(ErrorType::FORBIDDEN, "ERR_EMAIL_NOT_VERIFIED").withCode("AUTH_INSUFFICIENT_PERMISSIONS");
  }
  auto account = workspace::accountJson(c, user->integer("account_id"));
  auto out = issueSession(d, c, user->integer("id"), user->text("uuid"), account["uuid"].as_string().c_str());
  tx.commit();
  out["user"] = users::toJson(*user);
  out["account"] = std::move(account);
  return out;
}

// Each refresh token works once and is replaced by a new one of the same session.
json::object refresh(AuthDeps& d, const std::optional<std::string>& refreshToken) {
  const auto raw = refreshToken.value_or("");
  if (raw.empty()) refuseWith("refreshToken", {"ERR_REFRESHTOKEN_REQUIRED"});
  auto c = d.db.lease();
  db::Tx tx(c);
  const auto row = raw.size() <= 128 ? sessions::findRefresh(c, raw) : std::nullopt;
  if (!row) unauthorized("Invalid refresh token", "AUTH_INVALID_TOKEN");
  const auto sessionId = row->integer("session_id");
  // The look-up also returns revoked, expired and deleted cases, so they must be ruled out here.
  // The deleted_at column is that of the user.
  const bool live = row->isNull("revoked_at") && row->integer("expires_at") > nowMs() && row->isNull("deleted_at");
  if (!live) unauthorized("Session expired", "AUTH_SESSION_EXPIRED");
  // Two requests may both read the token as unused; markRefreshUsed then succeeds for one of them,
  // and the other is handled as a second use.
  if (!row->isNull("used_at") || !sessions::markRefreshUsed(c, row->integer("refresh_id"))) {
    // A refresh token used twice means it was copied: end the whole session.
    sessions::revoke(c, sessionId);
    // Needed before the throw: leaving without a commit would undo the revocation.
    tx.commit();
    unauthorized("Session expired", "AUTH_SESSION_EXPIRED");
  }
  const auto next = crypto::randomToken(32);
  sessions::insertRefresh(c, sessionId, next);
  // Counts from now, not from the old end: a session opened on day 0 and refreshed on day 20 lasts
  // until day 50.
  sessions::extend(c, sessionId, nowMs() + kSessionLifetime);
  tx.commit();
  return json::object{
      {"accessToken", d.tokens.issue(row->text("user_uuid"), row->text("account_uuid"), row->text("session_uuid"), nowMs() / 1000)},
      {"refreshToken", next}};
}

// Revoking the session is enough to end its tokens, since authenticate and refresh both check the
// session row. A second call changes nothing.
void logout(AuthDeps& d, const Principal& p) {
  auto c = d.db.lease();
  sessions::revoke(c, p.sessionId);
}

Principal authenticate(AuthDeps& d, const http::Request& req) {
  const auto header = req.header("Authorization");
  // "Bearer " has 7 characters, so a size of 8 means at least one character of token. The scheme
  // is compared without regard to case.
  if (!header || header->size() < 8 || strncasecmp(header->c_str(), "Bearer ", 7) != 0)
    unauthorized("No token provided", "AUTH_NO_TOKEN");
  TokenProblem problem;
  const auto claims = d.tokens.verify(std::string_view(*header).substr(7), nowMs() / 1000, problem);
  if (!claims) {
    // Kept apart from the other failures so that a client can tell when to use its refresh token.
    if (problem == TokenProblem::expired) unauthorized("Token expired", "AUTH_TOKEN_EXPIRED");
    unauthorized("Invalid token", "AUTH_INVALID_TOKEN");
  }
  auto c = d.db.lease();
  // A valid signature is not enough: the session must still be open and the user not deleted. Role
  // and workspace come from this row rather than from the token, so a changed role applies from
  // the next request.
  const auto row = sessions::principal(c, claims->userUuid, claims->sessionUuid);
  if (!row) unauthorized("Session expired", "AUTH_SESSION_EXPIRED");
  return Principal{row->integer("user_id"), row->text("user_uuid"), row->integer("account_id"),
                         row->text("account_uuid"), roleOrGuest(row->text("permission_flags")), row->integer("session_id")};
}

}  // namespace fx::auth
