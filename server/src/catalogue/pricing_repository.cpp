/*
 * Holds the statements behind the pricing matrix and converts between rows and brackets, markups
 * and prices. Amounts are stored as whole Money units, so reads go through fromUnits or
 * moneyColumn and writes through units. Nothing here opens a transaction: the replace functions
 * delete and then insert, and writePrices may need several statements, so the caller has to
 * provide one. PostgreSQL and SQLite run the same text, apart from the row lock that
 * eachPricedProduct adds.
 */
#include "catalogue/pricing_repository.h"

#include "catalogue/price.h"
#include "core/ids.h"
#include "core/time.h"

namespace fx::catalogue::pricing_sql {
namespace {

constexpr std::string_view kMatrix =
    "SELECT id, uuid, name, floor_markup_percent, created_at, updated_at FROM pricing_matrices "
    "WHERE account_id = :account";
// A second save for an account meets the conflict and updates the row, which keeps its uuid and
// created_at; RETURNING gives the id in both cases.
constexpr std::string_view kSaveMatrix =
    "INSERT INTO pricing_matrices (uuid, account_id, name, floor_markup_percent, created_at, updated_at) "
    "VALUES (:uuid, :account, :name, :floor, :now, :now) ON CONFLICT (account_id) DO UPDATE SET "
    "name = excluded.name, floor_markup_percent = excluded.floor_markup_percent, updated_at = excluded.updated_at "
    "RETURNING id";
// bracketsJson numbers the list as it comes, so the saved order has to be restored here.
constexpr std::string_view kBrackets =
    "SELECT cost_from, cost_to, markup_percent FROM pricing_brackets WHERE matrix_id = :matrix "
    "ORDER BY sort_order, id";
// Filtered by matrix alone, so the id passed in has to come from a lookup by account.
constexpr std::string_view kDeleteBrackets = "DELETE FROM pricing_brackets WHERE matrix_id = :matrix";
constexpr std::string_view kInsertBracket =
    "INSERT INTO pricing_brackets (matrix_id, cost_from, cost_to, markup_percent, sort_order) "
    "VALUES (:matrix, :from, :to, :markup, :order)";
constexpr std::string_view kCategoryMarkups =
    "SELECT category_id, markup_percent FROM category_markups WHERE account_id = :account";
constexpr std::string_view kDeleteCategoryMarkups = "DELETE FROM category_markups WHERE account_id = :account";
constexpr std::string_view kInsertCategoryMarkup =
    "INSERT INTO category_markups (category_id, account_id, markup_percent) VALUES (:category, :account, :markup)";
// The cost comparison also drops prices whose cost is NULL. ORDER BY stays last so that the lock
// clause can be appended.
constexpr std::string_view kPricedProducts =
    "SELECT p.id, p.name, p.category_id, pr.id AS price_id, pr.value_per_unit, pr.cost_per_unit, pr.markup_percent, "
    "pr.markup_amount FROM products p JOIN prices pr ON pr.id = p.price_id "
    "WHERE p.account_id = :account AND pr.account_id = :account AND pr.cost_per_unit > 0 ORDER BY p.id";
// OF pr limits the lock to the price rows; the joined products are not locked.
constexpr std::string_view kLockPrices = " FOR UPDATE OF pr";

// Both engines name a VALUES list's columns column1, column2...; the casts give the bound texts a type.
constexpr std::string_view kWritePrices =
    "UPDATE prices SET value_per_unit = v.column2, markup_percent = v.column3, markup_amount = v.column4, "
    "updated_at = :now FROM (VALUES ";
// The account condition leaves a price of another account untouched even if its id is in the list.
constexpr std::string_view kWritePricesEnd = ") AS v WHERE prices.id = v.column1 AND prices.account_id = :account";
constexpr std::size_t kSlice = 20;  // rows per statement: SQLite finds each bound name by walking the list, so short ones go faster

}  // namespace

std::optional<db::Row> matrix(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kMatrix, {{"account", accountId}});
}

std::vector<Bracket> brackets(db::Conn& c, std::int64_t matrixId) {
  std::vector<Bracket> out;
  c.each(kBrackets, {{"matrix", matrixId}}, [&](const db::Row& r) {
    out.push_back({Money::fromUnits(r.integer("cost_from")), moneyColumn(r, "cost_to"),
                   Money::fromUnits(r.integer("markup_percent"))});
  });
  return out;
}

std::map<std::int64_t, Money> categoryMarkups(db::Conn& c, std::int64_t accountId) {
  std::map<std::int64_t, Money> out;
  c.each(kCategoryMarkups, {{"account", accountId}},
         [&](const db::Row& r) { out[r.integer("category_id")] = Money::fromUnits(r.integer("markup_percent")); });
  return out;
}

// A missing floor is written as an empty value and not as 0, because a floor of 0 is a rule of its
// own: suggest then offers the cost itself where no other markup applies.
std::int64_t saveMatrix(db::Conn& c, std::int64_t accountId, const std::string& name, std::optional<Money> floor) {
  return c.insert(kSaveMatrix, {{"uuid", newUuid()},
                                {"account", accountId},
                                {"name", name},
                                {"floor", floor ? db::Value(floor->units()) : db::Value()},
                                {"now", nowMs()}});
}

// The position in the list becomes sort_order, counted from 0, so the list must arrive sorted by
// costFrom, as readBrackets leaves it.
void replaceBrackets(db::Conn& c, std::int64_t matrixId, const std::vector<Bracket>& brackets) {
  c.exec(kDeleteBrackets, {{"matrix", matrixId}});
  std::int64_t order = 0;
  for (const auto& b : brackets)
    c.exec(kInsertBracket, {{"matrix", matrixId},
                            {"from", b.costFrom.units()},
                            {"to", b.costTo ? db::Value(b.costTo->units()) : db::Value()},
                            {"markup", b.markupPercent.units()},
                            {"order", order++}});
}

// With an empty map only the delete runs, which is how all category markups are cleared.
void replaceCategoryMarkups(db::Conn& c, std::int64_t accountId, const std::map<std::int64_t, Money>& markups) {
  c.exec(kDeleteCategoryMarkups, {{"account", accountId}});
  for (const auto& [category, markup] : markups)
    c.exec(kInsertCategoryMarkup, {{"category", category}, {"account", accountId}, {"markup", markup.units()}});
}

void eachPricedProduct(db::Conn& c, std::int64_t accountId, bool forUpdate, const std::function<void(const db::Row&)>& fn) {
  std::string sql(kPricedProducts);
  // SQLite has no FOR UPDATE clause, so the lock is requested on PostgreSQL alone.
  if (forUpdate && c.dialect() == db::Dialect::postgresql) sql += kLockPrices;
  c.each(sql, {{"account", accountId}}, fn);
}

void writePrices(db::Conn& c, std::int64_t accountId, const std::vector<NewPrice>& prices) {
  // Taken once, so every slice of a run carries the same updated_at.
  const auto now = nowMs();
  // With 45 prices the slices are 0 to 19, 20 to 39 and 40 to 44; an empty list sends no
  // statement.
  for (std::size_t from = 0; from < prices.size(); from += kSlice) {
    const auto to = std::min(prices.size(), from + kSlice);
    db::Params p{{"account", accountId}, {"now", now}};
    std::string sql(kWritePrices);
    for (auto i = from; i < to; ++i) {
      // Parameter names restart at 0 in each slice, so full slices share the same SQL text.
      const auto n = std::to_string(i - from);
      sql += (i == from ? "" : ", ");
      sql += "(CAST(:i" + n + " AS BIGINT), CAST(:s" + n + " AS BIGINT), CAST(:m" + n + " AS BIGINT), CAST(:a" + n +
             " AS BIGINT))";
      p.emplace_back("i" + n, prices[i].priceId);
      p.emplace_back("s" + n, prices[i].sell.units());
      p.emplace_back("m" + n, prices[i].markupPercent.units());
      p.emplace_back("a" + n, prices[i].markupAmount.units());
    }
    c.exec(sql + std::string(kWritePricesEnd), p);
  }
}

}  // namespace fx::catalogue::pricing_sql
