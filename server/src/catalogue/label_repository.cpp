/*
 * Reads and adds product categories and manufacturers through one set of four functions. Each call
 * names a Label, which picks a table's set of statements, and both sets take the same parameter
 * names and give the same columns, so callers handle either kind alike. The functions run on the
 * connection they are given and open no transaction themselves.
 */
#include "catalogue/label_repository.h"

#include "core/time.h"

namespace fx::catalogue::label_sql {
namespace {

// Filled by position below, so the order of the fields must match the order of the SQL texts.
struct Statements {
  std::string_view list, byName, byId, insert;
};

// The table is read without a source column; the constant 'USER' gives its rows the same shape as
// those of manufacturers.
constexpr Statements kCategory{
    "SELECT id, name, 'USER' AS source FROM product_categories WHERE account_id = :account ORDER BY lower(name), id",
    "SELECT id, name, 'USER' AS source FROM product_categories WHERE account_id = :account AND lower(name) = lower(:name)",
    "SELECT id, name, 'USER' AS source FROM product_categories WHERE account_id = :account AND id = :id",
    "INSERT INTO product_categories (account_id, name, created_at) VALUES (:account, :name, :now) RETURNING id"};

// The workshop's own first, then the shipped list.
constexpr Statements kManufacturer{
    "SELECT id, name, source FROM manufacturers WHERE account_id = :account OR account_id IS NULL "
    "ORDER BY CASE WHEN account_id IS NULL THEN 1 ELSE 0 END, lower(name), id",
    "SELECT id, name, source FROM manufacturers WHERE (account_id = :account OR account_id IS NULL) "
    "AND lower(name) = lower(:name) ORDER BY CASE WHEN account_id IS NULL THEN 1 ELSE 0 END, id",
    "SELECT id, name, source FROM manufacturers WHERE (account_id = :account OR account_id IS NULL) AND id = :id",
    "INSERT INTO manufacturers (account_id, name, source, created_at) VALUES (:account, :name, 'USER', :now) "
    "RETURNING id"};

const Statements& of(Label l) { return l == Label::category ? kCategory : kManufacturer; }

}  // namespace

void each(db::Conn& c, Label l, std::int64_t accountId, const std::function<void(const db::Row&)>& fn) {
  c.each(of(l).list, {{"account", accountId}}, fn);
}

// Case is ignored. For manufacturers the workspace's own row sorts ahead of a shipped one with the
// same name.
std::optional<db::Row> byName(db::Conn& c, Label l, std::int64_t accountId, const std::string& name) {
  return c.queryOne(of(l).byName, {{"account", accountId}, {"name", name}});
}

std::optional<db::Row> byId(db::Conn& c, Label l, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(of(l).byId, {{"account", accountId}, {"id", id}});
}

std::int64_t insert(db::Conn& c, Label l, std::int64_t accountId, const std::string& name) {
  return c.insert(of(l).insert, {{"account", accountId}, {"name", name}, {"now", nowMs()}});
}

}  // namespace fx::catalogue::label_sql
