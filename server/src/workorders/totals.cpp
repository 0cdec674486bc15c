/*
 * Adds up a work order's lines into parts, labour and their sum. The work order is found within
 * the caller's account, then its lines, the workspace's rate and the logged hours are read over
 * the same connection. lineAmount prices one line, and the line's type decides which sum it joins.
 */
#include "workorders/totals.h"

#include "catalogue/price.h"
#include "core/error.h"
#include "workorders/entry_repository.h"
#include "workorders/line_time.h"
#include "workorders/worksheet_repository.h"
#include "workspace/accounts.h"

namespace fx::workorders {
namespace {

// The workspace's hourly labour rate, 0 until one is set.
Money hourlyRate(db::Conn& c, std::int64_t accountId) {
  // Held as a copy, since the pointers taken below point into it.
  const auto prefs = workspace::accountJson(c, accountId).at("preferences").as_object();
  const auto* rates = prefs.if_contains("hourlyRates");
  const auto* value = rates && rates->is_object() ? rates->as_object().if_contains("valuePerUnit") : nullptr;
  const auto rate = value ? Money::fromJson(*value) : std::nullopt;
  return rate.value_or(Money());
}

Money lineAmount(const db::Row& r, Money hourly, Money logged) {
  const auto qty = catalogue::moneyColumn(r, "value_measured").value_or(Money());
  const auto price = catalogue::moneyColumn(r, "price_value");
  // A part without price or quantity comes to 0; 3 at 12.50 come to 37.50.
  if (r.text("type") == "PRODUCT") return price.value_or(Money()).times(qty, 2);
  // With no quantity, 1.5 logged hours and no price, a rate of 80 gives 120.00. A FLAT price
  // ignores logged hours: 50 is charged once without a quantity, and as 100 for a quantity of 2.
  const auto hours = qty.isZero() ? logged : qty;
  if (!price) return hourly.times(hours, 2);
  if (r.text("price_rate_type") == "FLAT") return price->times(qty.isZero() ? Money::whole(1) : qty, 2);
  return price->times(hours, 2);
}

}  // namespace

json::object worksheetTotals(db::Database& db, const Principal& p, const std::string& worksheetUuid) {
  auto c = db.lease();
  const auto w = worksheet_sql::byUuid(c, p.accountId, worksheetUuid);
  if (!w) notFound("ERR_WORKSHEET_NOT_FOUND");
  const auto hourly = hourlyRate(c, p.accountId);
  Money products, services;
  const auto rows = entry_sql::ofWorksheet(c, p.accountId, w->integer("id"));
  std::vector<std::int64_t> ids;
  for (const auto& r : rows) ids.push_back(r.integer("id"));
  // Fetched for all lines at once; a line missing from the result has no logged hours.
  const auto logged = loggedTime(c, p.accountId, ids);
  for (const auto& r : rows) {
    const auto t = logged.find(r.integer("id"));
    (r.text("type") == "PRODUCT" ? products : services) +=
        lineAmount(r, hourly, t == logged.end() ? Money() : t->second.hours);
  }
  const auto subtotal = products + services;
  // Taxes: one row per tax of the workspace's tax group, each added to the grand total, once tax groups exist.
  json::array taxes;
  Money taxTotal;
  return json::object{{"products", products.json()}, {"services", services.json()}, {"subtotal", subtotal.json()},
                      {"taxes", std::move(taxes)}, {"grandtotal", (subtotal + taxTotal).json()}};
}

}  // namespace fx::workorders
