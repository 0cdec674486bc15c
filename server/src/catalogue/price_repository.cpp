/*
 * Writes price records and supplies the column list for queries that join them. Insert and update
 * bind the same figures through one helper. saveOwn builds on insert, update and remove to bring
 * the price that belongs to one record in line with a request; it opens no transaction, so the
 * caller's covers both the price and its owner.
 */
#include "catalogue/price_repository.h"

#include "core/time.h"

#include <utility>

namespace fx::catalogue::price_sql {
namespace {

constexpr std::string_view kInsert =
    "INSERT INTO prices (account_id, value_per_unit, rate_type, price_type, cost_per_unit, markup_percent, "
    "markup_amount, created_at, updated_at) VALUES (:account, :value, :rate, :type, :cost, :percent, :amount, :now, "
    ":now) RETURNING id";
constexpr std::string_view kUpdate =
    "UPDATE prices SET value_per_unit = :value, rate_type = :rate, price_type = :type, cost_per_unit = :cost, "
    "markup_percent = :percent, markup_amount = :amount, updated_at = :now WHERE id = :id AND account_id = :account";
constexpr std::string_view kDelete = "DELETE FROM prices WHERE id = :id AND account_id = :account";

// Unset figures become an empty database value, not 0, so that reading them back gives null.
db::Params params(std::int64_t accountId, const Price& p) {
  auto units = [](const std::optional<Money>& m) { return m ? db::Value(m->units()) : db::Value(); };
  return {{"account", accountId},      {"value", p.valuePerUnit.units()}, {"rate", p.rateType},
          {"type", p.priceType},       {"cost", units(p.costPerUnit)},    {"percent", units(p.markupPercent)},
          {"amount", units(p.markupAmount)}, {"now", nowMs()}};
}

}  // namespace

// With the alias p and the default prefix the text starts "p.id AS price_id, p.value_per_unit AS
// price_value". The short names are the ones priceJson looks up.
std::string columns(const std::string& a, const std::string& prefix) {
  static constexpr std::pair<const char*, const char*> kColumns[] = {
      {"id", "id"},          {"value_per_unit", "value"}, {"rate_type", "rate_type"},         {"price_type", "type"},
      {"cost_per_unit", "cost"}, {"markup_percent", "markup_percent"}, {"markup_amount", "markup_amount"}};
  std::string out;
  for (const auto& [column, name] : kColumns) out += (out.empty() ? "" : ", ") + a + "." + column + " AS " + prefix + name;
  return out;
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const Price& p) { return c.insert(kInsert, params(accountId, p)); }

bool update(db::Conn& c, std::int64_t accountId, std::int64_t id, const Price& p) {
  auto ps = params(accountId, p);
  // The id is added only here, as an insert has none yet.
  ps.emplace_back("id", id);
  return c.exec(kUpdate, ps) > 0;
}

bool remove(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.exec(kDelete, {{"id", id}, {"account", accountId}}) > 0;
}

// The caller has to store the answer in its own record, since the id may be new or gone. The id
// inside price is not used; current alone decides which row is written.
std::optional<std::int64_t> saveOwn(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> current,
                                    const std::optional<Price>& price) {
  if (!price) {
    if (current) remove(c, accountId, *current);
    return std::nullopt;
  }
  if (current) {
    update(c, accountId, *current, *price);
    return current;
  }
  return insert(c, accountId, *price);
}

}  // namespace fx::catalogue::price_sql
