/*
 * Stores help-dialog messages and looks up their sender, each with a single statement on the
 * caller's connection and thus inside its transaction.
 */
#include "workspace/contact_repository.h"

namespace fx::workspace::contact_sql {
namespace {
constexpr std::string_view kInsert =
    "INSERT INTO contact_messages (uuid, account_id, user_id, message, created_at) "
    "VALUES (:uuid, :account, :user, :message, :created) RETURNING id";
// Both conditions must hold, so a user id from another workspace yields no row; contact() then
// writes "?" as the sender.
constexpr std::string_view kSender = "SELECT username, email FROM users WHERE id = :id AND account_id = :account";
}  // namespace

void insertMessage(db::Conn& c, std::int64_t accountId, std::int64_t userId, const std::string& uuid,
                   const std::string& message, std::int64_t now) {
  c.insert(kInsert, {{"uuid", uuid}, {"account", accountId}, {"user", userId}, {"message", message}, {"created", now}});
}

std::optional<db::Row> sender(db::Conn& c, std::int64_t accountId, std::int64_t userId) {
  return c.queryOne(kSender, {{"id", userId}, {"account", accountId}});
}

}  // namespace fx::workspace::contact_sql
