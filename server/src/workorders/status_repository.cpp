/*
 * Builds and runs the SQL of both status catalogues from one set of templates, filled in once per
 * table. A call picks its catalogue's statements through sql(), binds the values and returns rows
 * or ids. The functions open no transaction and check no catalogue rules, so a caller that changes
 * several rows wraps them itself. Updates, reordering and removal match on the id alone: the id
 * must first have been found within the account.
 */
#include "workorders/status_repository.h"

#include "core/time.h"

namespace fx::workorders::status_sql {
namespace {

// statements() fills these by position. As they are all strings, the compiler cannot notice two in
// the wrong order, so a new member needs its text at the same place in that list.
struct Statements {
  std::string all, byId, groupIds, insert, update, setOrder, clearDefaults, remove, any;
};

Statements statements(const std::string& table, bool withColor) {
  const std::string color = withColor ? "s.color" : "NULL AS color";
  // Counts unarchived work orders only, while inUse also sees archived ones: a status showing 0
  // may still be refused deletion.
  const std::string count =
      withColor ? "(SELECT COUNT(*) FROM worksheets w WHERE w.status_id = s.id AND w.archived_at IS NULL) AS count" : "0 AS count";
  // Both catalogues yield the same column names, with NULL and 0 standing in where the entry table
  // has no value, so callers read either kind of row alike.
  const std::string columns = "s.id, s.name, " + color + ", s.status_group, s.is_default, s.sort_order, " + count;
  // Groups in their display order, whatever their names sort as.
  const std::string order =
      " ORDER BY CASE s.status_group WHEN 'TODO' THEN 0 WHEN 'IN_PROGRESS' THEN 1 ELSE 2 END, s.sort_order, s.id";
  return {
      "SELECT " + columns + " FROM " + table + " s WHERE s.account_id = :account" + order,
      "SELECT " + columns + " FROM " + table + " s WHERE s.account_id = :account AND s.id = :id",
      "SELECT s.id FROM " + table + " s WHERE s.account_id = :account AND s.status_group = :group" + order,
      "INSERT INTO " + table + " (account_id, name, " + (withColor ? "color, " : "") +
          "status_group, is_default, sort_order, created_at, updated_at) VALUES (:account, :name, " +
          (withColor ? ":color, " : "") + ":group, :default, :order, :now, :now) RETURNING id",
      "UPDATE " + table + " SET name = :name, " + (withColor ? "color = :color, " : "") +
          "status_group = :group, is_default = :default, updated_at = :now WHERE id = :id",
      "UPDATE " + table + " SET sort_order = :order, status_group = :group, updated_at = :now WHERE id = :id",
      "UPDATE " + table + " SET is_default = 0 WHERE account_id = :account AND id <> :id AND is_default <> 0",
      "DELETE FROM " + table + " WHERE id = :id",
      "SELECT 1 AS one FROM " + table + " WHERE account_id = :account LIMIT 1",
  };
}

// Built on first use and kept for the life of the process. The table names come from here alone,
// never from a request, as they are joined into the SQL as text.
const Statements& sql(Catalogue k) {
  static const Statements worksheet = statements("worksheet_statuses", true);
  static const Statements entry = statements("entry_statuses", false);
  return k == Catalogue::worksheet ? worksheet : entry;
}

constexpr std::string_view kWorksheetWithStatus = "SELECT 1 AS one FROM worksheets WHERE status_id = :id LIMIT 1";
constexpr std::string_view kAccountsWithout =
    "SELECT a.id, a.preferences FROM accounts a "
    "WHERE NOT EXISTS (SELECT 1 FROM worksheet_statuses s WHERE s.account_id = a.id)";

}  // namespace

std::vector<db::Row> all(db::Conn& c, Catalogue k, std::int64_t accountId) {
  return c.query(sql(k).all, {{"account", accountId}});
}

std::optional<db::Row> byId(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(sql(k).byId, {{"account", accountId}, {"id", id}});
}

std::vector<std::int64_t> groupIds(db::Conn& c, Catalogue k, std::int64_t accountId, const std::string& group) {
  std::vector<std::int64_t> out;
  for (const auto& r : c.query(sql(k).groupIds, {{"account", accountId}, {"group", group}})) out.push_back(r.integer("id"));
  return out;
}

std::int64_t insert(db::Conn& c, Catalogue k, std::int64_t accountId, const StatusFields& f, std::int64_t order) {
  db::Params p{{"account", accountId}, {"name", f.name},   {"group", f.group},
               {"default", f.isDefault}, {"order", order}, {"now", nowMs()}};
  // Bound only for the catalogue whose statement has a :color placeholder.
  if (k == Catalogue::worksheet) p.emplace_back("color", f.color);
  return c.insert(sql(k).insert, p);
}

void update(db::Conn& c, Catalogue k, std::int64_t id, const StatusFields& f) {
  db::Params p{{"name", f.name}, {"group", f.group}, {"default", f.isDefault}, {"now", nowMs()}, {"id", id}};
  if (k == Catalogue::worksheet) p.emplace_back("color", f.color);
  c.exec(sql(k).update, p);
}

void setOrder(db::Conn& c, Catalogue k, std::int64_t id, const std::string& group, std::int64_t order) {
  c.exec(sql(k).setOrder, {{"order", order}, {"group", group}, {"now", nowMs()}, {"id", id}});
}

// Touches only rows whose default flag is set, and leaves their updated_at as it was.
void clearDefaults(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t keepId) {
  c.exec(sql(k).clearDefaults, {{"account", accountId}, {"id", keepId}});
}

void remove(db::Conn& c, Catalogue k, std::int64_t id) { c.exec(sql(k).remove, {{"id", id}}); }

bool any(db::Conn& c, Catalogue k, std::int64_t accountId) {
  return c.queryOne(sql(k).any, {{"account", accountId}}).has_value();
}

bool inUse(db::Conn& c, Catalogue k, std::int64_t id) {
  // Lines have no table yet: nothing uses an entry status.
  return k == Catalogue::worksheet && c.queryOne(kWorksheetWithStatus, {{"id", id}}).has_value();
}

// Looks at work-order statuses only; an account that lacks just its entry statuses is not
// returned.
std::vector<db::Row> accountsWithoutStatuses(db::Conn& c) { return c.query(kAccountsWithout); }

}  // namespace fx::workorders::status_sql
