#pragma once
// The pricing matrix's rules, apart from storage: cost brackets with their markups, a category's own
// markup, a floor markup; the sell price suggested for a cost, and the margins of a re-pricing.
//
// A suggestion takes the category's markup when the product's category has one, else the bracket
// holding the cost (from <= cost < to, or no upper bound); a floor markup, when set, replaces a lower
// markup or stands in for none. The sell price is cost x (1 + markup / 100) in cents.
#include "core/json.h"
#include "core/money.h"

#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::catalogue {

struct Bracket {
  Money costFrom;
  std::optional<Money> costTo;  // none: no upper limit
  Money markupPercent;
};

struct PricingRules {
  std::vector<Bracket> brackets;  // ordered by costFrom, none overlapping
  std::map<std::int64_t, Money> categoryMarkups;
  std::optional<Money> floorPercent;
};

struct Suggestion {
  Money markupPercent;
  Money sellPrice;
  std::string_view source = "none";  // matrix, category, floor or none
};

// The brackets of a body ("brackets"): at least one, each cost from >= 0, cost to >= 0 or null and
// above cost from, markup >= 0; sent in any order, kept by cost from, and refused when they overlap
// (a bracket starting below the previous one's upper limit, or after one without limit). Gaps are
// allowed: a cost in a gap gets no matrix markup. VALIDATION with every failed rule otherwise.
std::vector<Bracket> readBrackets(const json::value& body);
// An optional markup field (floor, category): null or absent is none; negative or beyond the range
// is refused with ERR_MARKUP_PERCENT_INVALID.
std::optional<Money> readMarkup(const json::value& v, std::string_view field);
// {costFrom, costTo, markupPercent, sortOrder}, sortOrder the bracket's position.
json::array bracketsJson(const std::vector<Bracket>& brackets);

Suggestion suggest(const PricingRules& rules, Money cost, std::optional<std::int64_t> categoryId);

// Margins of the products under a re-pricing, added one product at a time: totals over every product
// with a cost, the affected ones (sell price changed), the most changed (by the size of the change).
class MarginTally {
 public:
  explicit MarginTally(std::size_t top = 10) : top_(top) {}
  void add(std::int64_t productId, const std::string& name, Money cost, Money currentSell, Money projectedSell);
  // {affectedCount, currentTotalMargin, projectedTotalMargin, delta, topImpacted}.
  json::object result() const;

 private:
  struct Row {
    Money change;  // |projected - current|
    std::int64_t id;
    std::string name;
    Money cost, current, projected;
  };
  std::size_t top_;
  std::int64_t affected_ = 0;
  Money current_, projected_;
  std::vector<Row> rows_;  // the largest changes, largest first
};

}  // namespace fx::catalogue
