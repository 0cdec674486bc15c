#pragma once
// SQL for users, their one-time tokens (verification, password reset), sessions and refresh tokens.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::auth {

struct NewUser {
  std::int64_t accountId = 0;
  std::string username;
  std::optional<std::string> email;
  std::string fullname;
  std::optional<std::string> passwordHash;
  Role role = Role::EMPLOYEE;
  bool verified = false;
  std::string language = "fr";
  bool newsletter = false;
};

namespace users {
// Every user query selects these columns (u.*), so rows feed userJson.
std::optional<db::Row> bySignInName(db::Conn& c, const std::string& name);
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
std::optional<db::Row> byId(db::Conn& c, std::int64_t id);
bool emailTaken(db::Conn& c, const std::string& email);
bool usernameTaken(db::Conn& c, const std::string& username);
std::int64_t insert(db::Conn& c, const NewUser& u, const std::string& uuid);
// Also ends every link mailed to the user that has not been used yet.
void setPassword(db::Conn& c, std::int64_t userId, const std::string& hash);
void setVerified(db::Conn& c, std::int64_t userId);
std::vector<db::Row> ofAccount(db::Conn& c, std::int64_t accountId);
void update(db::Conn& c, std::int64_t userId, const std::string& fullname, const std::optional<std::string>& email,
            Role role, const std::optional<std::string>& preferences);
void setProfileUrl(db::Conn& c, std::int64_t userId, const std::string& url);
// Marks the user removed; their name and address become free again.
void softDelete(db::Conn& c, std::int64_t userId);
// The people of a workspace who have not been removed.
// Whether the server has any user at all.
bool anyUser(db::Conn& c);
std::int64_t countActive(db::Conn& c, std::int64_t accountId);
// Serialises changes to the roles of one workspace until the transaction ends.
void lockTeam(db::Conn& c, std::int64_t accountId);
std::int64_t countWithRole(db::Conn& c, std::int64_t accountId, Role role);
json::object toJson(const db::Row& r);
}  // namespace users

namespace tokens {
// One-time tokens are stored as SHA-256 digests only.
void insert(db::Conn& c, std::int64_t userId, std::string_view kind, const std::string& raw, std::int64_t expiresAt);
// The token's row joined with its user (columns token_id, kind, expires_at, used_at, created_at + user columns).
std::optional<db::Row> find(db::Conn& c, const std::string& raw);
bool markUsed(db::Conn& c, std::int64_t tokenId);
std::optional<std::int64_t> lastCreated(db::Conn& c, std::int64_t userId, std::string_view kind);
}  // namespace tokens

namespace sessions {
std::int64_t insert(db::Conn& c, std::int64_t userId, const std::string& uuid, std::int64_t expiresAt);
void revoke(db::Conn& c, std::int64_t sessionId);
// Every live session of the user, but `keep` (the caller's own, when they change their password).
void revokeAllOf(db::Conn& c, std::int64_t userId, std::int64_t keep = 0);
void extend(db::Conn& c, std::int64_t sessionId, std::int64_t expiresAt);
// The caller of a checked access token: user, account and live session, or nothing.
std::optional<db::Row> principal(db::Conn& c, const std::string& userUuid, const std::string& sessionUuid);
void insertRefresh(db::Conn& c, std::int64_t sessionId, const std::string& raw);
// refresh_id, used_at, session_id, session_uuid, revoked_at, expires_at, user_id, user_uuid, account_uuid.
std::optional<db::Row> findRefresh(db::Conn& c, const std::string& raw);
bool markRefreshUsed(db::Conn& c, std::int64_t refreshId);
}  // namespace sessions

}  // namespace fx::auth
