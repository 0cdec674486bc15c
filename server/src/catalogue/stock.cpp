/*
 * Applies signed quantity changes to products and reads stock back as JSON. recordMovement works
 * on the connection it is handed and updates the product row before it adds the ledger row, so a
 * refused change leaves no ledger entry. movements and lowStock lease a connection of their own.
 * Quantities travel as Money and are stored as integer units.
 */
#include "catalogue/stock.h"

#include "catalogue/price.h"
#include "catalogue/product_repository.h"
#include "catalogue/stock_repository.h"
#include "core/error.h"
#include "core/time.h"

namespace fx::catalogue {
std::string_view movementName(Movement m) {
  switch (m) {
    case Movement::ENTRY_CREATED: return "ENTRY_CREATED";
    case Movement::ENTRY_DELETED: return "ENTRY_DELETED";
    case Movement::ADJUSTMENT: return "ADJUSTMENT";
    case Movement::PURCHASE_ORDER_RECEIVED: return "PURCHASE_ORDER_RECEIVED";
  }
  return "ADJUSTMENT";
}

bool recordMovement(db::Conn& c, std::int64_t accountId, std::int64_t productId, Movement type, Money change,
                    const std::optional<std::string>& reason, std::optional<std::int64_t> userId) {
  const bool anyProduct = type == Movement::ADJUSTMENT;
  // The allowed range runs from -1e12 to +1e12, so no change wider than 2e12 can lead from one
  // valid quantity to another. Such a change is refused before the database has to add it.
  if (change > kMaxQuantity + kMaxQuantity || change < -(kMaxQuantity + kMaxQuantity))
    invalid("quantity", "ERR_QUANTITY_MAX_VALUE");
  // No updated row can mean three things, which the second read tells apart in order: no such
  // product, an untracked product (false, with no ledger row), or a result out of range.
  if (!stock_sql::addToQuantity(c, accountId, productId, change, anyProduct, kMaxQuantity)) {
    const auto product = product_sql::byId(c, accountId, productId);
    if (!product) notFound("ERR_PRODUCT_NOT_FOUND");
    if (!anyProduct && !product->flag("tracked")) return false;
    invalid("quantity", "ERR_QUANTITY_MAX_VALUE");
  }
  stock_sql::insertMovement(c, accountId, productId, movementName(type), change, reason, userId);
  return true;
}

json::object movements(db::Database& db, std::int64_t accountId, std::int64_t productId, int limit) {
  auto c = db.lease();
  if (!product_sql::byId(c, accountId, productId)) notFound("ERR_PRODUCT_NOT_FOUND");
  json::array list;
  for (const auto& r : stock_sql::latest(c, accountId, productId, limit)) {
    // A movement without a matching user row has a null username through the outer join and is
    // listed with a null user.
    json::value user = nullptr;
    if (!r.isNull("username")) user = json::object{{"fullname", orNull(r.optText("fullname"))}, {"username", r.text("username")}};
    list.push_back(json::object{{"id", r.integer("id")},
                                {"type", r.text("type")},
                                {"quantity", Money::fromUnits(r.integer("quantity")).json()},
                                {"reason", orNull(r.optText("reason"))},
                                {"user", std::move(user)},
                                {"createdAt", isoUtc(r.integer("created_at"))}});
  }
  return json::object{{"list", std::move(list)}};
}

json::array lowStock(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  json::array out;
  stock_sql::eachLow(c, accountId, [&](const db::Row& r) {
    const auto quantity = Money::fromUnits(r.integer("quantity"));
    const auto min = Money::fromUnits(r.integer("min_quantity"));
    const auto max = moneyColumn(r, "max_quantity");
    // A maximum at or below the current quantity would leave nothing to order, so the minimum is
    // used instead.
    const Money target = max && *max > quantity ? *max : min;
    // Whole units to order, rounded up; at least one.
    const auto missing = (target - quantity).units();
    // With quantity 2.5 and maximum 10, 7.5 is missing and 8 is suggested. With quantity equal to
    // the minimum and no maximum, 0 is missing and 1 is suggested.
    std::int64_t suggested = missing <= 0 ? 1 : (missing + Money::kScale - 1) / Money::kScale;
    auto lastCost = moneyColumn(r, "last_cost_paid");
    if (!lastCost) lastCost = moneyColumn(r, "cost_per_unit");
    out.push_back(json::object{{"id", r.integer("id")},
                               {"name", r.text("name")},
                               {"code", orNull(r.optText("code"))},
                               {"quantity", quantity.json()},
                               {"minQuantity", min.json()},
                               {"maxQuantity", moneyJson(r, "max_quantity")},
                               {"suggestedOrderQuantity", suggested},
                               {"lastCost", lastCost ? lastCost->json() : json::value(nullptr)}});
  });
  return out;
}

}  // namespace fx::catalogue
