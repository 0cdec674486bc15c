/*
 * Runs the SQL behind equipment types and their fields. Types carry the workspace's id; fields
 * carry only their type's, so reading fields goes through the type to reach the workspace. Both
 * are ordered by sort_order, which the inserting caller numbers.
 */
#include "customers/equipment_repository.h"

namespace fx::customers::equipment_sql {
namespace {
// One row is enough to know that a type exists.
constexpr std::string_view kHasTypes = "SELECT id FROM equipment_types WHERE account_id = :account LIMIT 1";
constexpr std::string_view kInsertType =
    "INSERT INTO equipment_types (account_id, name, sort_order, created_at, updated_at) "
    "VALUES (:account, :name, :sort, :created, :updated) RETURNING id";
constexpr std::string_view kInsertField =
    "INSERT INTO equipment_fields (equipment_type_id, name, purpose, required, sort_order) "
    "VALUES (:type, :name, :purpose, :required, :sort) RETURNING id";
// The id settles equal sort orders, so the list is stable.
constexpr std::string_view kTypes =
    "SELECT id, name FROM equipment_types WHERE account_id = :account ORDER BY sort_order, id";
// Must keep the same ordering as kTypes, so that the first type is also the head of the list.
constexpr std::string_view kFirstType =
    "SELECT id, name FROM equipment_types WHERE account_id = :account ORDER BY sort_order, id LIMIT 1";
constexpr std::string_view kType = "SELECT id, name FROM equipment_types WHERE account_id = :account AND id = :id";
// The join holds the workspace check: a type id from elsewhere gives no rows. Deleted fields stay
// in the table and are skipped here.
constexpr std::string_view kFields =
    "SELECT f.id, f.name, f.purpose, f.required, f.default_value, f.equipment_type_id, f.deleted_at "
    "FROM equipment_fields f JOIN equipment_types t ON t.id = f.equipment_type_id "
    "WHERE t.account_id = :account AND f.equipment_type_id = :type AND f.deleted_at IS NULL ORDER BY f.sort_order, f.id";
// Looks across all workspaces, and also gives the preferences from which the language of the
// default names is read.
constexpr std::string_view kAccountsWithout =
    "SELECT a.id, a.preferences FROM accounts a WHERE NOT EXISTS "
    "(SELECT 1 FROM equipment_types t WHERE t.account_id = a.id)";
}  // namespace

bool hasTypes(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kHasTypes, {{"account", accountId}}).has_value();
}

std::int64_t insertType(db::Conn& c, std::int64_t accountId, const std::string& name, int order, std::int64_t now) {
  return c.insert(kInsertType, {{"account", accountId}, {"name", name}, {"sort", order}, {"created", now},
                                {"updated", now}});
}

// Takes no workspace, so the type id must come from insertType or from a type already checked. The
// null name reaches the JSON as null.
void insertField(db::Conn& c, std::int64_t typeId, const std::string& purpose, int order) {
  c.insert(kInsertField, {{"type", typeId}, {"name", nullptr}, {"purpose", purpose}, {"required", false},
                          {"sort", order}});
}

std::vector<db::Row> types(db::Conn& c, std::int64_t accountId) { return c.query(kTypes, {{"account", accountId}}); }

std::optional<db::Row> firstType(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kFirstType, {{"account", accountId}});
}

// Empty both for an unknown id and for a type of another workspace.
std::optional<db::Row> type(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  return c.queryOne(kType, {{"account", accountId}, {"id", typeId}});
}

std::vector<db::Row> fields(db::Conn& c, std::int64_t accountId, std::int64_t typeId) {
  return c.query(kFields, {{"account", accountId}, {"type", typeId}});
}

std::vector<db::Row> accountsWithoutTypes(db::Conn& c) { return c.query(kAccountsWithout); }

}  // namespace fx::customers::equipment_sql
