/*
 * Checks and orders the sent brackets, picks a markup and sell price for a cost, and sums up what
 * a re-pricing does to margins. readBrackets throws on a bad list, so what it returns is sorted
 * and free of overlaps, and suggest relies on that when it stops at the first bracket that fits.
 * MarginTally takes one product at a time through add and keeps running totals plus a short ranked
 * list, so it does not grow with the number of products; result turns that state into JSON.
 */
#include "catalogue/pricing.h"

#include "core/error.h"
#include "core/validation.h"

#include <algorithm>

namespace fx::catalogue {
namespace {

constexpr std::size_t kMaxBrackets = 100;
// Beyond these no shop prices anything, and cost x markup stays far inside the amount range.
const Money kMaxCost = Money::whole(1'000'000'000);
const Money kMaxMarkup = Money::whole(100'000);

std::optional<Money> moneyOf(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  if (!v || v->is_null() || (v->is_string() && v->as_string().empty())) return std::nullopt;
  return Money::fromJson(*v);
}

// moneyOf gives nothing both for a blank value and for one that cannot be read. This tells them
// apart, so that a blank costTo means no upper limit while an unreadable one is an error.
bool present(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v && !v->is_null() && !(v->is_string() && v->as_string().empty());
}

}  // namespace

std::vector<Bracket> readBrackets(const json::value& body) {
  const auto* list = body.is_object() ? body.as_object().if_contains("brackets") : nullptr;
  if (!list || !list->is_array() || list->as_array().empty()) invalid("brackets", "ERR_BRACKETS_REQUIRED");
  if (list->as_array().size() > kMaxBrackets) invalid("brackets", "ERR_BRACKETS_MAX_LENGTH");

  json::array issues;
  auto fail = [&](std::size_t i, std::string_view field, std::string_view code) {
    issues.push_back(json::object{{"field", "brackets[" + std::to_string(i) + "]." + std::string(field)}, {"message", code}});
  };
  struct Sent {
    Bracket b;
    std::size_t position;
  };
  std::vector<Sent> sent;
  for (std::size_t i = 0; i < list->as_array().size(); ++i) {
    const auto& item = list->as_array()[i];
    if (!item.is_object()) {
      fail(i, "costFrom", "ERR_COST_FROM_INVALID");
      continue;
    }
    const auto& o = item.as_object();
    Bracket b;
    bool ok = true;
    const auto from = moneyOf(o, "costFrom");
    if (!from || from->negative() || *from > kMaxCost) fail(i, "costFrom", "ERR_COST_FROM_INVALID"), ok = false;
    else b.costFrom = *from;
    if (present(o, "costTo")) {
      const auto to = moneyOf(o, "costTo");
      if (!to || to->negative() || *to > kMaxCost) fail(i, "costTo", "ERR_COST_TO_INVALID"), ok = false;
      else b.costTo = to;
    }
    const auto markup = moneyOf(o, "markupPercent");
    if (!markup || markup->negative() || *markup > kMaxMarkup) fail(i, "markupPercent", "ERR_MARKUP_PERCENT_INVALID"), ok = false;
    else b.markupPercent = *markup;
    // Compared only when all fields were read: after a failure b still holds default amounts, and
    // the result would mean nothing.
    if (ok && b.costTo && *b.costTo <= b.costFrom) fail(i, "costTo", "ERR_COST_TO_MUST_EXCEED_COST_FROM"), ok = false;
    // The sent index travels with the bracket, so an overlap found after sorting is still reported
    // at the place the client used.
    if (ok) sent.push_back({b, i});
  }
  if (issues.empty()) {
    std::stable_sort(sent.begin(), sent.end(), [](const Sent& a, const Sent& b) { return a.b.costFrom < b.b.costFrom; });
    for (std::size_t i = 1; i < sent.size(); ++i) {
      const auto& prev = sent[i - 1].b;
      // The upper limit is exclusive: 10 to 20 may follow 0 to 10, while 9.99 to 20 may not.
      // Checking neighbours is enough, because the starts are in order and each bracket ends above
      // its own start.
      if (!prev.costTo || sent[i].b.costFrom < *prev.costTo) fail(sent[i].position, "costFrom", "ERR_BRACKETS_OVERLAP");
    }
  }
  if (!issues.empty()) {
    // Copied out before issues is moved into the error, which takes the original text along.
    const std::string first(issues.front().at("message").as_string());
    throw ApiError(ErrorType::VALIDATION, first, std::move(issues));
  }
  std::vector<Bracket> out;
  for (const auto& s : sent) out.push_back(s.b);
  return out;
}

// Zero is a markup, not none: a category set to 0 is suggested at cost, unless a floor lifts it,
// instead of falling through to the brackets.
std::optional<Money> readMarkup(const json::value& v, std::string_view field) {
  if (v.is_null() || (v.is_string() && v.as_string().empty())) return std::nullopt;
  const auto m = Money::fromJson(v);
  if (!m || m->negative() || *m > kMaxMarkup) invalid(std::string(field), "ERR_MARKUP_PERCENT_INVALID");
  return m;
}

json::array bracketsJson(const std::vector<Bracket>& brackets) {
  json::array out;
  for (std::size_t i = 0; i < brackets.size(); ++i) {
    const auto& b = brackets[i];
    out.push_back(json::object{{"costFrom", b.costFrom.json()},
                               {"costTo", b.costTo ? b.costTo->json() : json::value(nullptr)},
                               {"markupPercent", b.markupPercent.json()},
                               {"sortOrder", static_cast<std::int64_t>(i)}});
  }
  return out;
}

// With cost 50, a bracket 0 to 100 at 40 and a floor of 45, the bracket gives 40, the floor raises
// it to 45, and the sell price is 72.50 with source floor.
Suggestion suggest(const PricingRules& rules, Money cost, std::optional<std::int64_t> categoryId) {
  std::optional<Money> markup;
  std::string_view source = "none";
  if (categoryId)
    if (const auto it = rules.categoryMarkups.find(*categoryId); it != rules.categoryMarkups.end())
      markup = it->second, source = "category";
  if (!markup)
    for (const auto& b : rules.brackets)
      if (b.costFrom <= cost && (!b.costTo || cost < *b.costTo)) {
        markup = b.markupPercent, source = "matrix";
        break;
      }
  // The comparison is strict, so a markup equal to the floor keeps its own source.
  if (rules.floorPercent && (!markup || *markup < *rules.floorPercent)) markup = rules.floorPercent, source = "floor";
  if (!markup) return {};
  return {*markup, cost.withPercent(*markup, 2), source};
}

void MarginTally::add(std::int64_t productId, const std::string& name, Money cost, Money currentSell,
                      Money projectedSell) {
  // The totals come before the early return, so products whose price stays the same still count in
  // both margins.
  current_ += currentSell - cost;
  projected_ += projectedSell - cost;
  if (projectedSell == currentSell) return;
  ++affected_;
  const Money change = projectedSell > currentSell ? projectedSell - currentSell : currentSell - projectedSell;
  // Equal changes rank by the lower id, so the list does not depend on the order of arrival.
  auto before = [](const Row& a, const Row& b) { return a.change != b.change ? a.change > b.change : a.id < b.id; };
  Row row{change, productId, name, cost, currentSell, projectedSell};
  if (rows_.size() == top_ && !before(row, rows_.back())) return;
  // Inserting in place keeps the list sorted; it may hold one row too many until the last is
  // dropped.
  rows_.insert(std::upper_bound(rows_.begin(), rows_.end(), row, before), std::move(row));
  if (rows_.size() > top_) rows_.pop_back();
}

json::object MarginTally::result() const {
  json::array top;
  for (const auto& r : rows_)
    top.push_back(json::object{{"id", r.id},
                               {"name", r.name},
                               {"costPerUnit", r.cost.json()},
                               {"currentSell", r.current.json()},
                               {"projectedSell", r.projected.json()},
                               {"currentMargin", (r.current - r.cost).json()},
                               {"projectedMargin", (r.projected - r.cost).json()}});
  return json::object{{"affectedCount", affected_},
                      {"currentTotalMargin", current_.json()},
                      {"projectedTotalMargin", projected_.json()},
                      {"delta", (projected_ - current_).json()},
                      {"topImpacted", std::move(top)}};
}

}  // namespace fx::catalogue
