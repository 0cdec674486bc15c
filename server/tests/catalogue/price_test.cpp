// The price relations as the price editor keeps them, on the server's side: the same figures the
// interface's editor shows for the same inputs.
#include "catalogue/price.h"

#include <gtest/gtest.h>

namespace fx::catalogue {
namespace {

// A null cell in the table means "not given" and becomes an empty optional; the check comes first
// because parse is meant for real text.
std::optional<Money> m(const char* text) {
  if (!text) return std::nullopt;
  return Money::parse(text);
}

// An absent result turns into the word "null", so the expected columns spell it out as text
// instead of holding a null pointer.
std::string show(const std::optional<Money>& v) { return v ? v->text() : "null"; }

TEST(PriceRelations, FollowTheEditor) {
  struct Case {
    const char* name;
    const char *cost, *sell, *percent, *amount;             // given
    const char *wantSell, *wantPercent, *wantAmount;        // stored
  };
  // In the 99.99 row the percent stays 25 while the amount follows the sell price: 99.99 - 80 =
  // 19.99. In the 33.33 row, 33.33 * 1.125 = 37.49625 is stored as 37.5.
  const Case cases[] = {
      {"cost 80 and 25 %", "80", nullptr, "25", nullptr, "100", "25", "20"},
      {"cost 80, then sell 90", "80", "90", nullptr, nullptr, "90", "12.5", "10"},
      {"sell equal to cost", "50", "50", nullptr, nullptr, "50", "0", "0"},
      {"cost 0 keeps the markup as given", "0", "30", "10", nullptr, "30", "10", "null"},
      {"no cost keeps the sell price alone", nullptr, "30", nullptr, nullptr, "30", "null", "null"},
      {"stored price without percent", "40", "50", nullptr, nullptr, "50", "25", "10"},
      {"a percent and a sell price stay as given", "80", "99.99", "25", nullptr, "99.99", "25", "19.99"},
      {"markup amount alone", "80", nullptr, nullptr, "15", "95", "18.75", "15"},
      {"sell below cost", "50", "40", nullptr, nullptr, "40", "-20", "-10"},
      {"cents rounded half up", "33.33", nullptr, "12.5", nullptr, "37.5", "12.5", "4.17"},
      {"percent to two decimals", "3", "4", nullptr, nullptr, "4", "33.33", "1"},
      {"four-decimal cost", "0.0125", "0.02", nullptr, nullptr, "0.02", "60", "0.01"},
  };
  for (const auto& c : cases) {
    Price p;
    p.costPerUnit = m(c.cost);
    // The sell price is not optional in Price, so a row without one hands derived a default Money.
    p.valuePerUnit = m(c.sell).value_or(Money());
    p.markupPercent = m(c.percent);
    p.markupAmount = m(c.amount);
    const auto out = derived(p);
    // All rows share these three checks, so the row's name is what tells a failure apart.
    EXPECT_EQ(out.valuePerUnit.text(), c.wantSell) << c.name;
    EXPECT_EQ(show(out.markupPercent), c.wantPercent) << c.name;
    EXPECT_EQ(show(out.markupAmount), c.wantAmount) << c.name;
  }
}

}  // namespace
}  // namespace fx::catalogue
