/*
 * Holds the SQL for users, one-time tokens, sessions and refresh tokens, with small functions that
 * bind the values. They work on the caller's connection and open no transaction, so callers decide
 * which steps succeed or fail together. Raw tokens are not stored: writing and finding both go
 * through the same SHA-256 hash. Removed users remain as rows, which most look-ups filter out, and
 * single-use rules rest on UPDATE conditions whose row count tells whether this call was the
 * first.
 */
#include "auth/user_repository.h"

#include "auth/account_rules.h"
#include "core/crypto.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/time.h"

namespace fx::auth {
namespace {
// One column list for the queries that return a whole user, so that toJson finds the same fields
// in each. It expects the table under the alias u. A column that toJson is to read has to be added
// here as well.
#define USER_COLUMNS                                                                                          \
  "u.id, u.uuid, u.account_id, u.username, u.email, u.fullname, u.password_hash, u.permission_flags, "       \
  "u.verified, u.language, u.preferences, u.profile_url, u.created_at, u.updated_at, u.deleted_at"

// Matches the user name in lower case or the normalised address. Should two users match, the one
// with the lower id comes first.
constexpr std::string_view kBySignInName =
    "SELECT " USER_COLUMNS " FROM users u WHERE u.deleted_at IS NULL AND (lower(u.username) = :name OR u.email_key = :key) "
    "ORDER BY u.id";
constexpr std::string_view kByUuid =
    "SELECT " USER_COLUMNS " FROM users u WHERE u.deleted_at IS NULL AND u.account_id = :account AND u.uuid = :uuid";
// Filters neither by workspace nor by deletion, so pass only ids taken from a row or a Principal,
// not from a request.
constexpr std::string_view kById = "SELECT " USER_COLUMNS " FROM users u WHERE u.id = :id";
// Looks across all workspaces, because a person signs in without naming one. Deleted users do not
// count, here or in the user name query below.
constexpr std::string_view kEmailTaken = "SELECT id FROM users WHERE deleted_at IS NULL AND email_key = :key";
constexpr std::string_view kUsernameTaken = "SELECT id FROM users WHERE deleted_at IS NULL AND lower(username) = :name";
constexpr std::string_view kInsertUser =
    "INSERT INTO users (uuid, account_id, username, email, email_key, fullname, password_hash, permission_flags, "
    "verified, language, newsletter_optin, created_at, updated_at) VALUES (:uuid, :account, :username, :email, :key, "
    ":fullname, :hash, :role, :verified, :language, :newsletter, :created, :updated) RETURNING id";
constexpr std::string_view kSetPassword = "UPDATE users SET password_hash = :hash, updated_at = :now WHERE id = :id";
constexpr std::string_view kSetVerified = "UPDATE users SET verified = 1, updated_at = :now WHERE id = :id";
// Sorts by the name that is shown, with the user name standing in for a missing full name; the id
// keeps equal names in a steady order.
constexpr std::string_view kOfAccount =
    "SELECT " USER_COLUMNS " FROM users u WHERE u.account_id = :account AND u.deleted_at IS NULL "
    "ORDER BY lower(COALESCE(u.fullname, u.username)), u.id";
constexpr std::string_view kUpdate =
    "UPDATE users SET fullname = :fullname, email = :email, email_key = :key, permission_flags = :role, "
    "preferences = :prefs, updated_at = :now WHERE id = :id";
constexpr std::string_view kSetProfileUrl = "UPDATE users SET profile_url = :url, updated_at = :now WHERE id = :id";
constexpr std::string_view kSoftDelete = "UPDATE users SET deleted_at = :now, updated_at = :now2 WHERE id = :id";
constexpr std::string_view kCountRole =
    "SELECT COUNT(*) AS n FROM users WHERE account_id = :account AND permission_flags = :role AND deleted_at IS NULL";

constexpr std::string_view kInsertToken =
    "INSERT INTO user_tokens (user_id, kind, token_hash, expires_at, created_at) "
    "VALUES (:user, :kind, :hash, :expires, :created) RETURNING id";
// The token's columns get their own aliases because "id" in this row is the user's. Used and
// expired tokens are returned too, so callers must test both columns themselves; tokens of deleted
// users are not found.
constexpr std::string_view kFindToken =
    "SELECT t.id AS token_id, t.kind, t.expires_at AS token_expires_at, t.used_at AS token_used_at, " USER_COLUMNS
    " FROM user_tokens t JOIN users u ON u.id = t.user_id WHERE t.token_hash = :hash AND u.deleted_at IS NULL";
// Covers both kinds of token, so a new password also ends an open verification link.
constexpr std::string_view kEndTokensOf =
    "UPDATE user_tokens SET used_at = :now WHERE user_id = :user AND used_at IS NULL";
// The condition on used_at makes a token single-use: the first call changes one row and a later
// one changes none.
constexpr std::string_view kMarkTokenUsed = "UPDATE user_tokens SET used_at = :now WHERE id = :id AND used_at IS NULL";
// An aggregate returns one row even when there are no tokens, with NULL as its value, which
// lastCreated passes on as no value.
constexpr std::string_view kLastToken =
    "SELECT MAX(created_at) AS last_created FROM user_tokens WHERE user_id = :user AND kind = :kind";

constexpr std::string_view kInsertSession =
    "INSERT INTO sessions (uuid, user_id, created_at, expires_at) VALUES (:uuid, :user, :created, :expires) RETURNING id";
// Leaves an already revoked session alone, so the time of the first revocation is kept.
constexpr std::string_view kRevokeSession =
    "UPDATE sessions SET revoked_at = :now WHERE id = :id AND revoked_at IS NULL";
constexpr std::string_view kRevokeAll =
    "UPDATE sessions SET revoked_at = :now WHERE user_id = :user AND revoked_at IS NULL AND id <> :keep";
constexpr std::string_view kExtendSession = "UPDATE sessions SET expires_at = :expires WHERE id = :id";
// Both uuids must match, so a token naming one user and another user's session finds nothing.
// Revoked or expired sessions and deleted users yield no row either.
constexpr std::string_view kPrincipal =
    "SELECT u.id AS user_id, u.uuid AS user_uuid, u.account_id, a.uuid AS account_uuid, u.permission_flags, "
    "s.id AS session_id FROM sessions s JOIN users u ON u.id = s.user_id JOIN accounts a ON a.id = u.account_id "
    "WHERE s.uuid = :sid AND u.uuid = :sub AND s.revoked_at IS NULL AND s.expires_at > :now AND u.deleted_at IS NULL";
constexpr std::string_view kInsertRefresh =
    "INSERT INTO refresh_tokens (session_id, token_hash, created_at) VALUES (:session, :hash, :created) RETURNING id";
// Unlike the query for a Principal, this one filters nothing out: refresh needs the used, revoked
// and expired rows to tell reuse from an ended session.
constexpr std::string_view kFindRefresh =
    "SELECT r.id AS refresh_id, r.used_at, s.id AS session_id, s.uuid AS session_uuid, s.revoked_at, s.expires_at, "
    "u.id AS user_id, u.uuid AS user_uuid, u.deleted_at, a.uuid AS account_uuid FROM refresh_tokens r "
    "JOIN sessions s ON s.id = r.session_id JOIN users u ON u.id = s.user_id JOIN accounts a ON a.id = u.account_id "
    "WHERE r.token_hash = :hash";
constexpr std::string_view kMarkRefreshUsed =
    "UPDATE refresh_tokens SET used_at = :now WHERE id = :id AND used_at IS NULL";
#undef USER_COLUMNS
}  // namespace

namespace users {

// The address as every form of one mailbox is found by.
static std::optional<std::string> emailKey(const std::optional<std::string>& email) {
  // No address means a NULL key. SQL equality does not match NULL, so users without an address are
  // not taken for one another.
  if (!email) return std::nullopt;
  return normaliseEmail(*email);
}

// The typed text is tried as a user name and as an address at once, so the caller need not know
// which it is.
std::optional<db::Row> bySignInName(db::Conn& c, const std::string& name) {
  return c.queryOne(kBySignInName, {{"name", lower(name)}, {"key", normaliseEmail(name)}});
}
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(kByUuid, {{"account", accountId}, {"uuid", lower(uuid)}});
}
std::optional<db::Row> byId(db::Conn& c, std::int64_t id) { return c.queryOne(kById, {{"id", id}}); }
bool emailTaken(db::Conn& c, const std::string& email) {
  return c.queryOne(kEmailTaken, {{"key", normaliseEmail(email)}}).has_value();
}
bool usernameTaken(db::Conn& c, const std::string& username) {
  return c.queryOne(kUsernameTaken, {{"name", lower(username)}}).has_value();
}

std::int64_t insert(db::Conn& c, const NewUser& u, const std::string& uuid) {
  // Read once, so that a new user's creation and update times are equal.
  const auto now = nowMs();
  return c.insert(kInsertUser, {{"uuid", uuid}, {"account", u.accountId}, {"username", u.username}, {"email", u.email},
                                {"key", emailKey(u.email)},
                                {"fullname", u.fullname}, {"hash", u.passwordHash}, {"role", std::string(roleName(u.role))},
                                {"verified", u.verified}, {"language", u.language}, {"newsletter", u.newsletter},
                                {"created", now}, {"updated", now}});
}

// Two statements that belong together: run it inside a transaction, or a failure in between leaves
// the new password in place with old links still open.
void setPassword(db::Conn& c, std::int64_t userId, const std::string& hash) {
  c.exec(kSetPassword, {{"hash", hash}, {"now", nowMs()}, {"id", userId}});
  // A link mailed before (reset or invitation) must not choose another password after this one.
  c.exec(kEndTokensOf, {{"now", nowMs()}, {"user", userId}});
}
void setVerified(db::Conn& c, std::int64_t userId) { c.exec(kSetVerified, {{"now", nowMs()}, {"id", userId}}); }

std::vector<db::Row> ofAccount(db::Conn& c, std::int64_t accountId) { return c.query(kOfAccount, {{"account", accountId}}); }

// Overwrites every listed column, so pass the present value of whatever should stay; an empty
// optional stores NULL. The key is derived again from the address, which keeps the two in step.
void update(db::Conn& c, std::int64_t userId, const std::string& fullname, const std::optional<std::string>& email,
            Role role, const std::optional<std::string>& preferences) {
  c.exec(kUpdate, {{"fullname", fullname}, {"email", email}, {"key", emailKey(email)}, {"role", std::string(roleName(role))},
                   {"prefs", preferences}, {"now", nowMs()}, {"id", userId}});
}

void setProfileUrl(db::Conn& c, std::int64_t userId, const std::string& url) {
  c.exec(kSetProfileUrl, {{"url", url}, {"now", nowMs()}, {"id", userId}});
}

void softDelete(db::Conn& c, std::int64_t userId) {
  const auto now = nowMs();
  c.exec(kSoftDelete, {{"now", now}, {"now2", now}, {"id", userId}});
}

// Counts deleted users as well, so it stays true after the only user has been removed.
bool anyUser(db::Conn& c) { return c.queryOne("SELECT id FROM users LIMIT 1").has_value(); }

std::int64_t countActive(db::Conn& c, std::int64_t accountId) {
  // COUNT returns a row even when nothing matches, so the result can be dereferenced without a
  // test.
  return c.queryOne("SELECT COUNT(*) AS n FROM users WHERE account_id = :account AND deleted_at IS NULL",
                    {{"account", accountId}})->integer("n");
}

// Changes nothing in the row; the write is there for the lock it takes, which lasts until the
// transaction ends. Called outside a transaction it would protect nothing, as the lock would be
// gone before the count.
void lockTeam(db::Conn& c, std::int64_t accountId) {
  c.exec("UPDATE accounts SET updated_at = updated_at WHERE id = :id", {{"id", accountId}});
}

// Deleted users are left out of the count, so a removed full administrator does not keep the last
// active one from being protected.
std::int64_t countWithRole(db::Conn& c, std::int64_t accountId, Role role) {
  return c.queryOne(kCountRole, {{"account", accountId}, {"role", std::string(roleName(role))}})->integer("n");
}

// Needs a row with the shared user columns. The hash is not passed on: "password" is always null.
// "profileUrl" and "picture" carry the same value, and preferences that cannot be parsed come out
// as null.
json::object toJson(const db::Row& r) {
  const auto profile = r.optText("profile_url");
  return json::object{
      {"uuid", r.text("uuid")},
      {"username", r.text("username")},
      {"fullname", orNull(r.optText("fullname"))},
      {"email", orNull(r.optText("email"))},
      {"profileUrl", orNull(profile)},
      {"picture", orNull(profile)},
      {"permissionFlags", r.text("permission_flags")},
      {"verified", r.flag("verified")},
      {"language", r.text("language")},
      {"preferences", r.isNull("preferences") ? json::value(nullptr) : parseOr(r.text("preferences"), nullptr)},
      {"password", nullptr},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
      {"deletedAt", r.isNull("deleted_at") ? json::value(nullptr) : json::value(isoUtc(r.integer("deleted_at")))},
  };
}

}  // namespace users

namespace tokens {

// Only the hash is kept, so the caller must deliver the raw token now; it cannot be recovered from
// the table.
void insert(db::Conn& c, std::int64_t userId, std::string_view kind, const std::string& raw, std::int64_t expiresAt) {
  c.insert(kInsertToken, {{"user", userId}, {"kind", kind}, {"hash", crypto::sha256Hex(raw)}, {"expires", expiresAt},
                          {"created", nowMs()}});
}
// The hash has no salt, so hashing the presented token again gives the stored value and the row
// can be found by equality.
std::optional<db::Row> find(db::Conn& c, const std::string& raw) {
  return c.queryOne(kFindToken, {{"hash", crypto::sha256Hex(raw)}});
}
// True only for the call that ended the token. Callers should rely on this result rather than on
// used_at from an earlier read.
bool markUsed(db::Conn& c, std::int64_t tokenId) { return c.exec(kMarkTokenUsed, {{"now", nowMs()}, {"id", tokenId}}) == 1; }
// Takes used and expired tokens into account too: what matters to signIn is when the last link was
// created.
std::optional<std::int64_t> lastCreated(db::Conn& c, std::int64_t userId, std::string_view kind) {
  const auto r = c.queryOne(kLastToken, {{"user", userId}, {"kind", kind}});
  return r ? r->optInteger("last_created") : std::nullopt;
}

}  // namespace tokens

namespace sessions {

std::int64_t insert(db::Conn& c, std::int64_t userId, const std::string& uuid, std::int64_t expiresAt) {
  return c.insert(kInsertSession, {{"uuid", uuid}, {"user", userId}, {"created", nowMs()}, {"expires", expiresAt}});
}
// Refresh tokens are left untouched; they stop working because refresh checks revoked_at on their
// session.
void revoke(db::Conn& c, std::int64_t sessionId) { c.exec(kRevokeSession, {{"now", nowMs()}, {"id", sessionId}}); }
// Spares the session whose id is keep. An id that is not one of this user's sessions spares none.
void revokeAllOf(db::Conn& c, std::int64_t userId, std::int64_t keep) {
  c.exec(kRevokeAll, {{"now", nowMs()}, {"user", userId}, {"keep", keep}});
}
void extend(db::Conn& c, std::int64_t sessionId, std::int64_t expiresAt) {
  c.exec(kExtendSession, {{"expires", expiresAt}, {"id", sessionId}});
}
// Expiry is judged against the clock at the time of the call, and no row means that the request
// has no valid session.
std::optional<db::Row> principal(db::Conn& c, const std::string& userUuid, const std::string& sessionUuid) {
  return c.queryOne(kPrincipal, {{"sid", sessionUuid}, {"sub", userUuid}, {"now", nowMs()}});
}
// A refresh token has no end date of its own; it lasts as long as its session, which refresh
// extends.
void insertRefresh(db::Conn& c, std::int64_t sessionId, const std::string& raw) {
  c.insert(kInsertRefresh, {{"session", sessionId}, {"hash", crypto::sha256Hex(raw)}, {"created", nowMs()}});
}
std::optional<db::Row> findRefresh(db::Conn& c, const std::string& raw) {
  return c.queryOne(kFindRefresh, {{"hash", crypto::sha256Hex(raw)}});
}
// False means that the token was already used, even if an earlier read showed it as unused.
bool markRefreshUsed(db::Conn& c, std::int64_t refreshId) {
  return c.exec(kMarkRefreshUsed, {{"now", nowMs()}, {"id", refreshId}}) == 1;
}

}  // namespace sessions

}  // namespace fx::auth
