/*
 * Binds the callers' values into fixed SQL for three tables: accounts, brands and features. Each
 * function runs one statement on the connection it is given and opens no transaction, so a caller
 * that needs several statements to succeed together has to open one. Inserts hand back the new row
 * id, which is what brands and features store as account_id, so the account row comes first.
 * Timestamps and uuids come from the caller, and preferences and addresses arrive as already
 * serialized text.
 */
#include "workspace/account_repository.h"

namespace fx::workspace::account_sql {
namespace {
constexpr std::string_view kInsertAccount =
    "INSERT INTO accounts (uuid, name, preferences, is_beta, created_at, updated_at) "
    "VALUES (:uuid, :name, :prefs, 0, :created, :updated) RETURNING id";
constexpr std::string_view kAccount =
    "SELECT uuid, name, preferences, is_beta, created_at, updated_at FROM accounts WHERE id = :id";
constexpr std::string_view kSavePreferences =
    "UPDATE accounts SET preferences = :prefs, updated_at = :now WHERE id = :id";
// Only the accounts row is named here; the rest of the workspace goes through the cascade in the
// schema, so a new table has to cascade from accounts to be removed with it.
constexpr std::string_view kDeleteAccount = "DELETE FROM accounts WHERE id = :id";
constexpr std::string_view kSetBrandAddress =
    "UPDATE brands SET address = :address, updated_at = :now WHERE account_id = :account";
constexpr std::string_view kInsertBrand =
    "INSERT INTO brands (uuid, account_id, address, created_at, updated_at) "
    "VALUES (:uuid, :account, :address, :created, :updated) RETURNING id";
constexpr std::string_view kBrand =
    "SELECT uuid, slug, logo, mobile, email, address, created_at, updated_at FROM brands WHERE account_id = :account";
constexpr std::string_view kInsertFeature =
    "INSERT INTO features (uuid, account_id, type, created_at) VALUES (:uuid, :account, :type, :created) RETURNING id";
constexpr std::string_view kPendingFeatures =
    "SELECT uuid, type, created_at FROM features WHERE account_id = :account AND completed_at IS NULL ORDER BY id";
// There is no test for completed_at IS NULL, so completing a feature twice moves its timestamp and
// still counts one row. The account condition makes another workspace's uuid count 0.
constexpr std::string_view kCompleteFeature =
    "UPDATE features SET completed_at = :now WHERE account_id = :account AND uuid = :uuid";
}  // namespace

std::int64_t insertAccount(db::Conn& c, const std::string& uuid, const std::string& name,
                           const std::string& preferences, std::int64_t now) {
  return c.insert(kInsertAccount, {{"uuid", uuid}, {"name", name}, {"prefs", preferences}, {"created", now},
                                   {"updated", now}});
}

std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId) { return c.queryOne(kAccount, {{"id", accountId}}); }

void remove(db::Conn& c, std::int64_t accountId) { c.exec(kDeleteAccount, {{"id", accountId}}); }

// The affected-row count is dropped, so an unknown account id changes nothing and raises no error
// here.
void savePreferences(db::Conn& c, std::int64_t accountId, const std::string& preferences, std::int64_t now) {
  c.exec(kSavePreferences, {{"prefs", preferences}, {"now", now}, {"id", accountId}});
}

std::int64_t insertBrand(db::Conn& c, std::int64_t accountId, const std::string& uuid, const std::string& address,
                         std::int64_t now) {
  return c.insert(kInsertBrand, {{"uuid", uuid}, {"account", accountId}, {"address", address}, {"created", now},
                                 {"updated", now}});
}

void setBrandAddress(db::Conn& c, std::int64_t accountId, const std::string& address, std::int64_t now) {
  c.exec(kSetBrandAddress, {{"address", address}, {"now", now}, {"account", accountId}});
}

std::optional<db::Row> brand(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kBrand, {{"account", accountId}});
}

std::int64_t insertFeature(db::Conn& c, std::int64_t accountId, const std::string& uuid, const std::string& type,
                           std::int64_t now) {
  return c.insert(kInsertFeature, {{"uuid", uuid}, {"account", accountId}, {"type", type}, {"created", now}});
}

std::vector<db::Row> pendingFeatures(db::Conn& c, std::int64_t accountId) {
  return c.query(kPendingFeatures, {{"account", accountId}});
}

std::int64_t completeFeature(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::int64_t now) {
  return c.exec(kCompleteFeature, {{"now", now}, {"account", accountId}, {"uuid", uuid}});
}

}  // namespace fx::workspace::account_sql
