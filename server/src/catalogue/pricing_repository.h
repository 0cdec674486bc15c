#pragma once
// SQL for the pricing matrix (one per workspace), its brackets and the categories' markups, and the
// priced products a re-pricing reads and writes. Every statement is scoped to one workspace.
#include "catalogue/pricing.h"
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue::pricing_sql {

// id, uuid, name, floor_markup_percent, created_at, updated_at.
std::optional<db::Row> matrix(db::Conn& c, std::int64_t accountId);
std::vector<Bracket> brackets(db::Conn& c, std::int64_t matrixId);
std::map<std::int64_t, Money> categoryMarkups(db::Conn& c, std::int64_t accountId);
// Creates or updates the workspace's matrix; answers its id.
std::int64_t saveMatrix(db::Conn& c, std::int64_t accountId, const std::string& name, std::optional<Money> floor);
void replaceBrackets(db::Conn& c, std::int64_t matrixId, const std::vector<Bracket>& brackets);
void replaceCategoryMarkups(db::Conn& c, std::int64_t accountId, const std::map<std::int64_t, Money>& markups);

// Every product with a price and a cost above 0, streamed in id order: id, name, category_id,
// price_id, value_per_unit, cost_per_unit, markup_percent, markup_amount. `forUpdate` locks the
// prices until the transaction ends.
void eachPricedProduct(db::Conn& c, std::int64_t accountId, bool forUpdate, const std::function<void(const db::Row&)>& fn);

struct NewPrice {
  std::int64_t priceId;
  Money sell, markupPercent, markupAmount;
};
// Writes the new figures, many prices per statement.
void writePrices(db::Conn& c, std::int64_t accountId, const std::vector<NewPrice>& prices);

}  // namespace fx::catalogue::pricing_sql
