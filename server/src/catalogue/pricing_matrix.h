#pragma once
// The workspace's pricing matrix: read and saved whole, price suggestions for a cost, the simulation
// of a matrix over every priced product and the batch re-pricing with the saved one.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

namespace fx::catalogue {

// {uuid, name, brackets, floorMarkupPercent, categoryMarkups, createdAt, updatedAt}; before the first
// save, no uuid and no brackets.
json::object pricingMatrix(db::Database& db, std::int64_t accountId);
// Body: brackets (required), and when given name, floorMarkupPercent, categoryMarkups
// ([{categoryId, markupPercent}]); what is not given stays as it was.
json::object savePricingMatrix(db::Database& db, std::int64_t accountId, const json::value& body);
// Body: cost (>= 0, ERR_COST_REQUIRED), categoryId (optional). {markupPercent, sellPrice, source}.
json::object suggestPrice(db::Database& db, std::int64_t accountId, const json::value& body);
// The unsaved brackets of the body (with its floor and category markups when given, else the saved
// ones) over every product with a cost, read in one pass; nothing is written.
json::object simulatePricing(db::Database& db, std::int64_t accountId, const json::value& body);
// Re-prices every product with a cost to the saved matrix's suggestion, in one transaction; products
// already there are left alone, so a second run changes nothing. {updated}.
json::object applyPricing(db::Database& db, std::int64_t accountId);

}  // namespace fx::catalogue
