/*
 * Turns the price object of a request into a Price with its figures completed, and price rows back
 * into JSON. Reading drops zero figures first and then derives the missing ones. Amounts travel as
 * integer units in the database and as Money in between.
 */
#include "catalogue/price.h"

#include "catalogue/price_repository.h"

namespace fx::catalogue {

Price derived(Price p) {
  const Money cost = p.costPerUnit.value_or(Money());
  if (!cost.positive()) return p;
  // A percent takes precedence over an amount when both come without a sell price: cost 80 with 25
  // percent gives 100.
  if (p.valuePerUnit.isZero() && p.markupPercent) p.valuePerUnit = cost.withPercent(*p.markupPercent, 2);
  else if (p.valuePerUnit.isZero() && p.markupAmount) p.valuePerUnit = (cost + *p.markupAmount).cents();
  if (!p.valuePerUnit.positive()) return p;
  // A given percent is kept as it is, while the amount below is recomputed even when given, so
  // cost 80 and sell 100 make it 20.
  if (!p.markupPercent) p.markupPercent = Money::percentChange(cost, p.valuePerUnit, 2);
  p.markupAmount = (p.valuePerUnit - cost).cents();
  return p;
}

std::optional<Price> readPrice(BodyReader& in, std::string_view field) {
  auto r = in.object(field);
  if (!r) return std::nullopt;
  Price p;
  if (const auto* id = r->raw("id")) p.id = asInt64(*id);
  p.valuePerUnit = r->money("valuePerUnit").value_or(Money());
  p.rateType = r->oneOf("rateType", {"STANDARD", "FLAT"}).value_or("STANDARD");
  p.priceType = r->oneOf("priceType", {"SELL"}).value_or("SELL");
  p.costPerUnit = r->money("costPerUnit");
  p.markupPercent = r->money("markupPercent");
  p.markupAmount = r->money("markupAmount");
  // The interface sends empty and zero figures as null: a zero cost or markup is no figure at all.
  for (auto* f : {&p.costPerUnit, &p.markupPercent, &p.markupAmount})
    if (*f && f->value().isZero()) f->reset();
  // Has to follow the resets: a percent of 0 left in place would count as given and stop derived
  // from working out the real one.
  return derived(p);
}

std::optional<Money> moneyColumn(const db::Row& r, std::string_view column) {
  const auto v = r.optInteger(column);
  return v ? std::optional(Money::fromUnits(*v)) : std::nullopt;
}

json::value moneyJson(const db::Row& r, std::string_view column) {
  const auto v = moneyColumn(r, column);
  return v ? v->json() : json::value(nullptr);
}

// The names after the prefix must stay in step with those price_sql::columns produces.
json::object priceJson(const db::Row& r, const std::string& prefix) {
  return json::object{
      {"id", r.integer(prefix + "id")},
      {"valuePerUnit", moneyJson(r, prefix + "value")},
      {"rateType", r.text(prefix + "rate_type")},
      {"priceType", r.text(prefix + "type")},
      {"costPerUnit", moneyJson(r, prefix + "cost")},
      {"markupPercent", moneyJson(r, prefix + "markup_percent")},
      {"markupAmount", moneyJson(r, prefix + "markup_amount")},
  };
}

std::optional<std::int64_t> saveOwnPrice(db::Conn& c, std::int64_t accountId, std::optional<std::int64_t> current,
                                         const std::optional<Price>& price) {
  return price_sql::saveOwn(c, accountId, current, price);
}

}  // namespace fx::catalogue
