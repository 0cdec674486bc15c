#pragma once
// The price record of a product (and later of services and lines): sell price per unit, cost, markup
// percent and amount, and the relations between them as the price editor keeps them.
#include "core/json.h"
#include "core/money.h"
#include "core/validation.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::catalogue {

struct Price {
  std::optional<std::int64_t> id;
  Money valuePerUnit;
  std::string rateType = "STANDARD";  // or FLAT
  std::string priceType = "SELL";
  std::optional<Money> costPerUnit, markupPercent, markupAmount;
};

// The missing figures from the given ones, with a cost above 0 (otherwise nothing changes):
// - a markup percent without a sell price: sell = cost x (1 + percent / 100), in cents;
// - a markup amount alone: sell = cost + amount;
// - a sell price without a percent: percent = (sell - cost) / cost x 100 to two decimals (0 when equal);
// - and the markup amount = sell - cost, in cents, whenever there is a sell price.
Price derived(Price p);

// The price object of a body (`price`), or nothing when absent or null; issues go to the reader.
std::optional<Price> readPrice(BodyReader& in, std::string_view field);
// From the price_* columns (or those of another prefix, for a second price in the same row).
json::object priceJson(const db::Row& r, const std::string& prefix = "price_");
// A nullable amount or quantity column (BIGINT ten-thousandths), and the same as JSON (null when empty).
std::optional<Money> moneyColumn(const db::Row& r, std::string_view column);
json::value moneyJson(const db::Row& r, std::string_view column);

// A record's own price record, for records of other subsystems (a work order's line), inside the
// caller's transaction: a price replaces the figures of `current` or becomes a new record; none removes
// `current`. Answers the id the record keeps.
std::optional<std::int64_t> saveOwnPrice(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> current,
                                         const std::optional<Price>& price);

}  // namespace fx::catalogue
