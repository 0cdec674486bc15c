// The pricing matrix's rules without a server: which brackets are refused and with what code, and
// where a suggestion comes from.
#include "catalogue/pricing.h"
#include "core/error.h"

#include <gtest/gtest.h>

namespace fx::catalogue {
namespace {

json::value parse(std::string_view text) {
  boost::system::error_code ec;
  auto v = parseExactJson(text, ec);
  EXPECT_FALSE(ec) << text;
  return v;
}

// The first refusal's code, or "" when the brackets are accepted.
std::string refusal(std::string_view body) {
  try {
    readBrackets(parse(body));
    return "";
  } catch (const ApiError& e) {
    return e.what();
  }
}

TEST(PricingMatrix, BracketValidation) {
  const struct {
    const char* body;
    const char* code;
  } cases[] = {
      {R"({})", "ERR_BRACKETS_REQUIRED"},
      {R"({"brackets":[]})", "ERR_BRACKETS_REQUIRED"},
      {R"({"brackets":"0-100"})", "ERR_BRACKETS_REQUIRED"},
      {R"({"brackets":[{"costTo":100,"markupPercent":40}]})", "ERR_COST_FROM_INVALID"},
      {R"({"brackets":[{"costFrom":-0.01,"costTo":100,"markupPercent":40}]})", "ERR_COST_FROM_INVALID"},
      {R"({"brackets":[{"costFrom":"ten","costTo":100,"markupPercent":40}]})", "ERR_COST_FROM_INVALID"},
      {R"({"brackets":[{"costFrom":0,"costTo":-5,"markupPercent":40}]})", "ERR_COST_TO_INVALID"},
      {R"({"brackets":[{"costFrom":0,"costTo":100}]})", "ERR_MARKUP_PERCENT_INVALID"},
      {R"({"brackets":[{"costFrom":0,"costTo":100,"markupPercent":-1}]})", "ERR_MARKUP_PERCENT_INVALID"},
      {R"({"brackets":[{"costFrom":100,"costTo":100,"markupPercent":40}]})", "ERR_COST_TO_MUST_EXCEED_COST_FROM"},
      {R"({"brackets":[{"costFrom":100,"costTo":50,"markupPercent":40}]})", "ERR_COST_TO_MUST_EXCEED_COST_FROM"},
      {R"({"brackets":[{"costFrom":0,"costTo":100,"markupPercent":40},{"costFrom":99.99,"costTo":null,"markupPercent":25}]})",
       "ERR_BRACKETS_OVERLAP"},
      {R"({"brackets":[{"costFrom":0,"costTo":null,"markupPercent":40},{"costFrom":100,"costTo":200,"markupPercent":25}]})",
       "ERR_BRACKETS_OVERLAP"},
      // Accepted: chained, sent in any order, with a gap, "no limit" as null, empty text or absent.
      {R"({"brackets":[{"costFrom":0,"costTo":100,"markupPercent":40,"sortOrder":0},{"costFrom":100,"costTo":null,"markupPercent":25,"sortOrder":1}]})", ""},
      {R"({"brackets":[{"costFrom":100,"markupPercent":25},{"costFrom":0,"costTo":100,"markupPercent":40}]})", ""},
      {R"({"brackets":[{"costFrom":0,"costTo":50,"markupPercent":40},{"costFrom":80.5,"costTo":"","markupPercent":"12.5"}]})", ""},
      {R"({"brackets":[{"costFrom":0,"costTo":null,"markupPercent":0}]})", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(refusal(c.body), c.code) << c.body;

  // Every failed rule is reported, each at its bracket's field.
  try {
    readBrackets(parse(R"({"brackets":[{"costFrom":-1,"costTo":10,"markupPercent":5},{"costFrom":10,"costTo":5,"markupPercent":-2}]})"));
    FAIL();
  } catch (const ApiError& e) {
    EXPECT_EQ(json::serialize(e.details()),
              R"([{"field":"brackets[0].costFrom","message":"ERR_COST_FROM_INVALID"},)"
              R"({"field":"brackets[1].markupPercent","message":"ERR_MARKUP_PERCENT_INVALID"}])");
  }
  // Kept by cost, numbered by position.
  const auto kept = readBrackets(parse(R"({"brackets":[{"costFrom":100,"markupPercent":25},{"costFrom":0,"costTo":100,"markupPercent":40}]})"));
  EXPECT_EQ(json::serialize(bracketsJson(kept)),
            R"([{"costFrom":0,"costTo":100,"markupPercent":40,"sortOrder":0},)"
            R"({"costFrom":100,"costTo":null,"markupPercent":25,"sortOrder":1}])");
}

Money m(std::string_view text) { return *Money::parse(text); }

TEST(PricingMatrix, SuggestionSources) {
  const std::vector<Bracket> chained{{m("0"), m("100"), m("40")}, {m("100"), std::nullopt, m("25")}};
  const std::vector<Bracket> withGap{{m("0"), m("50"), m("40")}, {m("150"), std::nullopt, m("20")}};
  const std::map<std::int64_t, Money> tires{{7, m("10")}};
  const struct {
    std::vector<Bracket> brackets;
    std::map<std::int64_t, Money> categories;
    std::optional<Money> floor;
    const char* cost;
    std::optional<std::int64_t> category;
    const char* source;
    const char* markup;
    const char* sell;
  } cases[] = {
      {chained, {}, {}, "80", {}, "matrix", "40", "112"},
      {chained, {}, {}, "100", {}, "matrix", "25", "125"},        // a bracket's upper limit belongs to the next
      {chained, {}, {}, "99.9999", {}, "matrix", "40", "140"},
      {chained, {}, {}, "33.33", {}, "matrix", "40", "46.66"},    // 46.662 in cents
      {chained, {}, {}, "0.0125", {}, "matrix", "40", "0.02"},    // 0.0175: halves away from zero
      {chained, {}, {}, "0", {}, "matrix", "40", "0"},
      {chained, tires, {}, "80", 7, "category", "10", "88"},     // the category's own markup first
      {chained, tires, {}, "80", 8, "matrix", "40", "112"},      // a category without one
      {chained, tires, m("15"), "80", 7, "floor", "15", "92"},   // the floor raises a lower markup
      {chained, {}, m("15"), "80", {}, "matrix", "40", "112"},   // and leaves a higher one
      {withGap, {}, m("15"), "80", {}, "floor", "15", "92"},     // and stands in for none
      {withGap, {}, {}, "80", {}, "none", "", ""},
      {{}, {}, {}, "80", {}, "none", "", ""},
  };
  for (const auto& c : cases) {
    const auto s = suggest({c.brackets, c.categories, c.floor}, m(c.cost), c.category);
    EXPECT_EQ(s.source, c.source) << c.cost;
    if (std::string_view(c.source) == "none") continue;
    EXPECT_EQ(s.markupPercent.text(), c.markup) << c.cost;
    EXPECT_EQ(s.sellPrice.text(), c.sell) << c.cost;
  }
}

}  // namespace
}  // namespace fx::catalogue
