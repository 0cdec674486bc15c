/*
 * Serves the pricing requests of an account by joining the request body, the saved rules and the
 * calculations of suggest and MarginTally. savedRules loads the stored state, overrideRules lays
 * the body's values over it, and reprice turns one product row into new figures. The simulation
 * and the batch share reprice, so with the same rules they arrive at the same sell prices; the
 * simulation tallies them, while the batch writes the rows that differ. Saving and batch
 * re-pricing each do their reads and writes in one transaction.
 */
#include "catalogue/pricing_matrix.h"

#include "catalogue/labels.h"
#include "catalogue/price.h"
#include "catalogue/pricing.h"
#include "catalogue/pricing_repository.h"
#include "core/error.h"
#include "core/time.h"
#include "core/validation.h"

namespace fx::catalogue {
namespace {

const char* const kDefaultName = "Default";

// Category markups hang on the account and not on the matrix, so they are read even before a
// matrix exists; brackets and floor are then empty.
PricingRules savedRules(db::Conn& c, std::int64_t accountId) {
  PricingRules rules;
  if (const auto m = pricing_sql::matrix(c, accountId)) {
    rules.brackets = pricing_sql::brackets(c, m->integer("id"));
    rules.floorPercent = moneyColumn(*m, "floor_markup_percent");
  }
  rules.categoryMarkups = pricing_sql::categoryMarkups(c, accountId);
  return rules;
}

// A null pointer means the key is absent, whereas a key sent as null gives a pointer to a null
// value. overrideRules needs that difference to tell keeping from clearing.
const json::value* member(const json::value& body, std::string_view key) {
  return body.is_object() ? body.as_object().if_contains(key) : nullptr;
}

// A category id as a number or its text; null, "" or absent is none.
std::optional<std::int64_t> categoryOf(const json::value* v, std::string_view field) {
  if (!v || v->is_null() || (v->is_string() && v->as_string().empty())) return std::nullopt;
  const auto m = Money::fromJson(*v);
  // The id is read as Money, whose units are the number times kScale: 12 comes back as 12, while
  // 12.5 leaves a remainder and is refused, as are 0 and negatives.
  if (!m || !m->positive() || m->units() % Money::kScale != 0) invalid(std::string(field), "ERR_CATEGORY_ID_INVALID");
  return m->units() / Money::kScale;
}

// [{categoryId, markupPercent}], each category the workspace's.
std::map<std::int64_t, Money> readCategoryMarkups(db::Conn& c, std::int64_t accountId, const json::value& list) {
  if (!list.is_array()) invalid("categoryMarkups", "ERR_CATEGORY_MARKUPS_INVALID_TYPE_ARRAY");
  std::map<std::int64_t, Money> out;
  for (const auto& item : list.as_array()) {
    const auto category = categoryOf(member(item, "categoryId"), "categoryMarkups");
    const auto* markup = member(item, "markupPercent");
    if (!category) invalid("categoryMarkups", "ERR_CATEGORY_ID_INVALID");
    if (!hasCategory(c, accountId, *category)) invalid("categoryMarkups", "ERR_CATEGORY_NOT_FOUND");
    // An entry with a blank or missing markup stays out of the map, which removes that category's
    // markup once the map replaces the stored set. For a category listed twice, the last entry
    // with a markup wins.
    if (const auto m = markup ? readMarkup(*markup, "categoryMarkups") : std::nullopt) out[*category] = *m;
  }
  return out;
}

// The body's floor and category markups where given, the saved ones otherwise.
void overrideRules(db::Conn& c, std::int64_t accountId, const json::value& body, PricingRules& rules) {
  // A floor sent as null clears the saved one. A sent list replaces the whole set, so an empty
  // list clears every category markup.
  if (const auto* floor = member(body, "floorMarkupPercent")) rules.floorPercent = readMarkup(*floor, "floorMarkupPercent");
  if (const auto* list = member(body, "categoryMarkups")) rules.categoryMarkups = readCategoryMarkups(c, accountId, *list);
}

json::object matrixOn(db::Conn& c, std::int64_t accountId) {
  const auto m = pricing_sql::matrix(c, accountId);
  const auto rules = savedRules(c, accountId);
  json::array categories;
  for (const auto& [id, markup] : rules.categoryMarkups)
    categories.push_back(json::object{{"categoryId", id}, {"markupPercent", markup.json()}});
  return json::object{
      {"uuid", m ? json::value(m->text("uuid")) : json::value(nullptr)},
      {"name", m ? m->text("name") : kDefaultName},
      {"brackets", bracketsJson(rules.brackets)},
      {"floorMarkupPercent", rules.floorPercent ? rules.floorPercent->json() : json::value(nullptr)},
      {"categoryMarkups", std::move(categories)},
      {"createdAt", m ? json::value(isoUtc(m->integer("created_at"))) : json::value(nullptr)},
      {"updatedAt", m ? json::value(isoUtc(m->integer("updated_at"))) : json::value(nullptr)},
  };
}

// What a product's price becomes: the suggestion, or its figures as they are when there is none.
struct Repriced {
  Money sell, percent, amount;
  bool changed;
};

Repriced reprice(const PricingRules& rules, const db::Row& r) {
  const auto cost = Money::fromUnits(r.integer("cost_per_unit"));
  const auto sell = Money::fromUnits(r.integer("value_per_unit"));
  const auto s = suggest(rules, cost, r.optInteger("category_id"));
  // Without a suggestion the sell price is returned as it is, so the simulation counts no change
  // and the batch skips the product.
  if (s.source == "none") return {sell, Money(), Money(), false};
  const auto amount = (s.sellPrice - cost).cents();
  // An empty column never equals a number, so a price lacking its markup figures counts as changed
  // even when its sell price already fits. Cost 50 at 45 percent gives sell 72.50 and amount
  // 22.50; once all three are stored, a second run finds nothing to write.
  const bool changed = s.sellPrice != sell || r.optInteger("markup_percent") != s.markupPercent.units() ||
                       r.optInteger("markup_amount") != amount.units();
  return {s.sellPrice, s.markupPercent, amount, changed};
}

}  // namespace

json::object pricingMatrix(db::Database& db, std::int64_t accountId) {
  auto c = db.lease();
  return matrixOn(c, accountId);
}

json::object savePricingMatrix(db::Database& db, std::int64_t accountId, const json::value& body) {
  // The brackets are checked before the transaction opens; category ids need the database and are
  // checked inside it.
  const auto brackets = readBrackets(body);
  BodyReader in(body);
  const auto name = in.text("name", {.max = 255});
  in.check();
  return db::inTransaction(db, [&](db::Conn& c) {
    // Starting from the saved rules keeps a floor the body does not mention, since saveMatrix
    // writes the floor on every save.
    auto rules = savedRules(c, accountId);
    overrideRules(c, accountId, body, rules);
    const auto current = pricing_sql::matrix(c, accountId);
    // A blank name falls back to the saved one, then to the default.
    const auto matrixName = name && !name->empty() ? *name : current ? current->text("name") : kDefaultName;
    // The matrix row comes first, because on a first save the brackets have no id to refer to
    // until this returns.
    const auto id = pricing_sql::saveMatrix(c, accountId, matrixName, rules.floorPercent);
    pricing_sql::replaceBrackets(c, id, brackets);
    if (member(body, "categoryMarkups")) pricing_sql::replaceCategoryMarkups(c, accountId, rules.categoryMarkups);
    return matrixOn(c, accountId);
  });
}

json::object suggestPrice(db::Database& db, std::int64_t accountId, const json::value& body) {
  const auto* costValue = member(body, "cost");
  const auto cost = costValue ? Money::fromJson(*costValue) : std::nullopt;
  // The same ceiling as for bracket costs, written here as its own literal, so the two have to
  // change together.
  if (!cost || cost->negative() || *cost > Money::whole(1'000'000'000)) invalid("cost", "ERR_COST_REQUIRED");
  const auto category = categoryOf(member(body, "categoryId"), "categoryId");
  auto c = db.lease();
  // A category without a saved markup is no error here; suggest goes on to the brackets.
  const auto s = suggest(savedRules(c, accountId), *cost, category);
  if (s.source == "none")
    return json::object{{"markupPercent", nullptr}, {"sellPrice", nullptr}, {"source", "none"}};
  return json::object{{"markupPercent", s.markupPercent.json()}, {"sellPrice", s.sellPrice.json()}, {"source", s.source}};
}

json::object simulatePricing(db::Database& db, std::int64_t accountId, const json::value& body) {
  auto brackets = readBrackets(body);
  auto c = db.lease();
  auto rules = savedRules(c, accountId);
  rules.brackets = std::move(brackets);
  overrideRules(c, accountId, body, rules);
  MarginTally tally;
  pricing_sql::eachPricedProduct(c, accountId, false, [&](const db::Row& r) {
    tally.add(r.integer("id"), r.text("name"), Money::fromUnits(r.integer("cost_per_unit")),
              Money::fromUnits(r.integer("value_per_unit")), reprice(rules, r).sell);
  });
  return tally.result();
}

json::object applyPricing(db::Database& db, std::int64_t accountId) {
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto rules = savedRules(c, accountId);
    // Saved brackets are required even when a floor or a category markup alone could price the
    // products.
    if (rules.brackets.empty()) invalid("brackets", "ERR_BRACKETS_REQUIRED");
    // Changes are gathered first and written after the read has ended, so no update runs while
    // rows are still being streamed.
    std::vector<pricing_sql::NewPrice> changes;
    pricing_sql::eachPricedProduct(c, accountId, true, [&](const db::Row& r) {
      if (const auto p = reprice(rules, r); p.changed) changes.push_back({r.integer("price_id"), p.sell, p.percent, p.amount});
    });
    pricing_sql::writePrices(c, accountId, changes);
    return json::object{{"updated", static_cast<std::int64_t>(changes.size())}};
  });
}

}  // namespace fx::catalogue
