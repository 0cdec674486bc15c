/*
 * Runs the SQL for the makes and models a workspace adds itself, and for its list of excluded
 * makes. Each statement filters by or stores the workspace's id, so one workspace's entries do not
 * show in another's. Times and search patterns are prepared by the caller.
 */
#include "customers/make_repository.h"

namespace fx::customers::make_sql {
namespace {
// Only the stored name is lowered, so the pattern should come in lower case. A backslash makes the
// next character literal: 50\% matches "50%" itself, while 50% matches whatever begins with 50.
constexpr std::string_view kUserMakes =
    "SELECT id, name FROM user_makes WHERE account_id = :account AND LOWER(name) LIKE :p ESCAPE '\\' ORDER BY LOWER(name), id";
constexpr std::string_view kUserMake = "SELECT id, name FROM user_makes WHERE account_id = :account AND id = :id";
// Both sides are lowered, so "ford" finds "Ford".
constexpr std::string_view kUserMakeNamed =
    "SELECT id, name FROM user_makes WHERE account_id = :account AND LOWER(name) = LOWER(:name)";
constexpr std::string_view kInsertMake =
    "INSERT INTO user_makes (account_id, name, created_at) VALUES (:account, :name, :created) RETURNING id";
// Models hang on a make id within the workspace; the make itself is not looked up here.
constexpr std::string_view kUserModels =
    "SELECT id, name, make_id FROM user_models WHERE account_id = :account AND make_id = :make ORDER BY LOWER(name), id";
constexpr std::string_view kInsertModel =
    "INSERT INTO user_models (account_id, make_id, name, created_at) VALUES (:account, :make, :name, :created) RETURNING id";
constexpr std::string_view kExcluded = "SELECT make_id FROM make_exclusions WHERE account_id = :account ORDER BY make_id";
// Replacing the list means clearing it and then inserting each make again; both steps belong in
// one transaction, or a failure between them loses the old list.
constexpr std::string_view kClearExcluded = "DELETE FROM make_exclusions WHERE account_id = :account";
constexpr std::string_view kInsertExcluded = "INSERT INTO make_exclusions (account_id, make_id) VALUES (:account, :make)";
}  // namespace

std::vector<db::Row> userMakes(db::Conn& c, std::int64_t accountId, const std::string& pattern) {
  return c.query(kUserMakes, {{"account", accountId}, {"p", pattern}});
}

// An id of another workspace gives nothing, just like an unknown one.
std::optional<db::Row> userMake(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(kUserMake, {{"account", accountId}, {"id", id}});
}

std::optional<db::Row> userMakeNamed(db::Conn& c, std::int64_t accountId, const std::string& name) {
  return c.queryOne(kUserMakeNamed, {{"account", accountId}, {"name", name}});
}

// Returns the new row's id, which insertModel can then take as its make.
std::int64_t insertMake(db::Conn& c, std::int64_t accountId, const std::string& name, std::int64_t now) {
  return c.insert(kInsertMake, {{"account", accountId}, {"name", name}, {"created", now}});
}

std::vector<db::Row> userModels(db::Conn& c, std::int64_t accountId, std::int64_t makeId) {
  return c.query(kUserModels, {{"account", accountId}, {"make", makeId}});
}

std::int64_t insertModel(db::Conn& c, std::int64_t accountId, std::int64_t makeId, const std::string& name,
                         std::int64_t now) {
  return c.insert(kInsertModel, {{"account", accountId}, {"make", makeId}, {"name", name}, {"created", now}});
}

std::vector<db::Row> excluded(db::Conn& c, std::int64_t accountId) { return c.query(kExcluded, {{"account", accountId}}); }

void clearExcluded(db::Conn& c, std::int64_t accountId) { c.exec(kClearExcluded, {{"account", accountId}}); }

void insertExcluded(db::Conn& c, std::int64_t accountId, std::int64_t makeId) {
  c.exec(kInsertExcluded, {{"account", accountId}, {"make", makeId}});
}

}  // namespace fx::customers::make_sql
