/*
 * Runs the ledger's statements with named parameters, passing Money as integer units and stamping
 * writes with nowMs(). addToQuantity decides whether a change is allowed; insertMovement checks
 * nothing, so it belongs after a successful addToQuantity in the same transaction.
 */
#include "catalogue/stock_repository.h"

#include "core/time.h"

namespace fx::catalogue::stock_sql {
namespace {

// The conditions sit in the UPDATE itself, so no other writer can slip in between check and
// change. Both uses of quantity see the old value: 8 with a change of -3 tests and stores 5.
constexpr std::string_view kAdd =
    "UPDATE products SET quantity = quantity + :change, updated_at = :now WHERE id = :id AND account_id = :account "
    "AND (:any = 1 OR tracked = 1) AND quantity + :change BETWEEN :low AND :high";
constexpr std::string_view kInsert =
    "INSERT INTO stock_movements (account_id, product_id, type, quantity, reason, user_id, created_at) "
    "VALUES (:account, :product, :type, :change, :reason, :user, :now)";
// Ordering by id gives a definite order even to movements stamped in the same millisecond.
constexpr std::string_view kLatest =
    "SELECT m.id, m.type, m.quantity, m.reason, m.created_at, u.fullname, u.username FROM stock_movements m "
    "LEFT JOIN users u ON u.id = m.user_id WHERE m.account_id = :account AND m.product_id = :product "
    "ORDER BY m.id DESC LIMIT :limit";
// A quantity equal to the minimum already counts as low; a product without a minimum is left out.
constexpr std::string_view kLow =
    "SELECT p.id, p.name, p.code, p.quantity, p.min_quantity, p.max_quantity, p.last_cost_paid, "
    "pr.cost_per_unit FROM products p LEFT JOIN prices pr ON pr.id = p.price_id WHERE p.account_id = :account "
    "AND p.tracked = 1 AND p.min_quantity IS NOT NULL AND p.quantity <= p.min_quantity ORDER BY p.name_key, p.id";
// COALESCE turns the NULL sum of no movements into 0, and the cast gives the total a fixed integer
// type, since some databases widen SUM.
constexpr std::string_view kSum =
    "SELECT CAST(COALESCE(SUM(quantity), 0) AS BIGINT) AS total FROM stock_movements "
    "WHERE account_id = :account AND product_id = :product";

}  // namespace

bool addToQuantity(db::Conn& c, std::int64_t accountId, std::int64_t productId, Money change, bool anyProduct,
                   Money limit) {
  // The affected-row count is the answer; it does not say which condition failed, which
  // recordMovement finds out.
  return c.exec(kAdd, {{"change", change.units()},
                       {"now", nowMs()},
                       {"id", productId},
                       {"account", accountId},
                       {"any", anyProduct ? 1 : 0},
                       {"low", (-limit).units()},
                       {"high", limit.units()}}) > 0;
}

void insertMovement(db::Conn& c, std::int64_t accountId, std::int64_t productId, std::string_view type, Money change,
                    const std::optional<std::string>& reason, std::optional<std::int64_t> userId) {
  c.exec(kInsert, {{"account", accountId},
                   {"product", productId},
                   {"type", type},
                   {"change", change.units()},
                   {"reason", reason},
                   {"user", userId},
                   {"now", nowMs()}});
}

std::vector<db::Row> latest(db::Conn& c, std::int64_t accountId, std::int64_t productId, int limit) {
  return c.query(kLatest, {{"account", accountId}, {"product", productId}, {"limit", limit}});
}

void eachLow(db::Conn& c, std::int64_t accountId, const std::function<void(const db::Row&)>& fn) {
  c.each(kLow, {{"account", accountId}}, fn);
}

Money movementSum(db::Conn& c, std::int64_t accountId, std::int64_t productId) {
  // An aggregate without GROUP BY yields one row even when nothing matches, so the result is
  // dereferenced directly.
  return Money::fromUnits(c.queryOne(kSum, {{"account", accountId}, {"product", productId}})->integer("total"));
}

}  // namespace fx::catalogue::stock_sql
