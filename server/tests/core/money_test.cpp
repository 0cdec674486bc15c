// The fixed-point amount: reading decimal text exactly, rounding half away from zero once, products and
// percentages without binary floating point, overflow refused, and the JSON it reads and writes.
#include "core/error.h"
#include "core/json.h"
#include "core/money.h"
#include "core/validation.h"

#include <gtest/gtest.h>

namespace fx {
namespace {

// Turns text into an amount and throws on text that does not parse, so a mistyped number in a test
// fails at once.
Money m(std::string_view text) {
  const auto v = Money::parse(text);
  if (!v) throw std::invalid_argument(std::string(text));
  return *v;
}

TEST(Money, ParsesDecimalTextExactly) {
  // units counts ten-thousandths: "12" is 120000 and "0.0001" is 1. The why column separates text
  // that is no number from a number too large to hold.
  struct Case { const char* text; std::optional<std::int64_t> units; MoneyError why; };
  const Case cases[] = {
      {"12", 120000, MoneyError::none},
      {"-0.5", -5000, MoneyError::none},
      {"+3.25", 32500, MoneyError::none},
      {".5", 5000, MoneyError::none},
      {"7.", 70000, MoneyError::none},
      {"0.0001", 1, MoneyError::none},
      {"1.25E1", 125000, MoneyError::none},
      {"125e-2", 12500, MoneyError::none},
      {"0.00005", 1, MoneyError::none},         // the fifth decimal rounds half away from zero
      {"-0.00005", -1, MoneyError::none},
      {"0.000049999", 0, MoneyError::none},
      {"0.30000000000000004", 3000, MoneyError::none},  // what 0.1 + 0.2 looks like in the interface
      {"1e-400", 0, MoneyError::none},
      {"922337203685477.5807", INT64_MAX, MoneyError::none},
      {"922337203685477.5808", std::nullopt, MoneyError::outOfRange},
      {"-922337203685477.5808", std::nullopt, MoneyError::outOfRange},
      {"1e400", std::nullopt, MoneyError::outOfRange},
      {"99999999999999999999999", std::nullopt, MoneyError::outOfRange},
      {"abc", std::nullopt, MoneyError::invalid},
      {"", std::nullopt, MoneyError::invalid},
      {"-", std::nullopt, MoneyError::invalid},
      {"1.2.3", std::nullopt, MoneyError::invalid},
      {"1e", std::nullopt, MoneyError::invalid},
      {"12 ", std::nullopt, MoneyError::invalid},
      {"1,5", std::nullopt, MoneyError::invalid},
      {"nan", std::nullopt, MoneyError::invalid},
      {"inf", std::nullopt, MoneyError::invalid},
  };
  for (const auto& c : cases) {
    // Starts as none and must still be none after a successful parse.
    MoneyError why = MoneyError::none;
    const auto v = Money::parse(c.text, &why);
    // Compares optionals, so a refusal where a value was expected, or the reverse, is reported as
    // a mismatch and not as a bad access.
    EXPECT_EQ(v ? std::optional(v->units()) : std::nullopt, c.units) << c.text;
    EXPECT_EQ(why, c.why) << c.text;
  }
}

TEST(Money, RoundsHalfAwayFromZeroOnce) {
  struct Case { const char* value; int decimals; const char* expected; };
  const Case cases[] = {
      {"0.005", 2, "0.01"},   {"0.0049", 2, "0"},     {"-0.005", 2, "-0.01"}, {"-0.0049", 2, "0"},
      {"2.675", 2, "2.68"},   {"1.0050", 2, "1.01"},  {"12.5", 0, "13"},      {"-12.5", 0, "-13"},
      {"0.1234", 4, "0.1234"}, {"99.995", 2, "100"},
  };
  // text() drops trailing zeros, which is why 99.995 rounded to two decimals reads "100".
  for (const auto& c : cases) EXPECT_EQ(m(c.value).rounded(c.decimals).text(), c.expected) << c.value << " to " << c.decimals;
}

TEST(Money, ProductsAndPercentagesAreExact) {
  struct Case { const char* a; const char* b; int decimals; const char* expected; };
  // Quantities with four decimals times unit prices with four decimals, rounded once.
  const Case products[] = {
      {"1.5", "19.99", 2, "29.99"},        // 29.985
      {"0.3333", "3", 4, "0.9999"},
      {"2.0001", "0.0001", 4, "0.0002"},   // 0.00020001
      {"0.0001", "0.5", 4, "0.0001"},      // 0.00005: the half goes up
      {"-1.5", "19.99", 2, "-29.99"},
      {"3", "0.335", 2, "1.01"},           // 1.005 exactly, where a double holds 1.00499...
      {"10000000", "10000000", 2, "100000000000000"},
  };
  // 1.5 x 19.99 is 15000 x 199900 units, exactly 29.985, which rounds to 29.99. The fraction has
  // to be kept until that single rounding, because a half lost on the way would turn the result
  // down.
  for (const auto& c : products) EXPECT_EQ(m(c.a).times(m(c.b), c.decimals).text(), c.expected) << c.a << " x " << c.b;

  EXPECT_EQ(m("80").withPercent(m("25"), 2).text(), "100");
  // Adds the percentage to the amount: 33.33 x 1.125, rounded to 37.50 and written without its
  // last zero.
  EXPECT_EQ(m("33.33").withPercent(m("12.5"), 2).text(), "37.5");  // 37.49625
  EXPECT_EQ(m("0.01").withPercent(m("50"), 2).text(), "0.02");      // 0.015
  // The change is measured against the first amount: (90 - 80) / 80 is 12.5 percent. Going from 50
  // to 40 gives -20, so the sign shows the direction.
  EXPECT_EQ(Money::percentChange(m("80"), m("90"), 2)->text(), "12.5");
  EXPECT_EQ(Money::percentChange(m("3"), m("4"), 2)->text(), "33.33");
  EXPECT_EQ(Money::percentChange(m("3"), m("5"), 2)->text(), "66.67");
  EXPECT_EQ(Money::percentChange(m("50"), m("40"), 2)->text(), "-20");
  // A default Money is zero, and a change from zero has no percentage, so the result is empty and
  // there is no division.
  EXPECT_FALSE(Money::percentChange(Money(), m("40")));
}

TEST(Money, OverflowIsRefusedWithACode) {
  const auto big = Money::fromUnits(Money::kMaxUnits);
  // Returns the refusal's code, or a fixed text when nothing was thrown, so that a missing refusal
  // shows up as a plain string mismatch.
  auto code = [](auto&& f) {
    try {
      f();
    } catch (const ApiError& e) {
      return std::string(e.what());
    }
    return std::string("no refusal");
  };
  EXPECT_EQ(code([&] { (void)(big + Money::fromUnits(1)); }), "ERR_AMOUNT_OUT_OF_RANGE");
  // Negating the largest amount is allowed because the range is the same on both sides of zero;
  // one unit further down is refused.
  EXPECT_EQ(code([&] { (void)(-big - Money::fromUnits(1)); }), "ERR_AMOUNT_OUT_OF_RANGE");
  EXPECT_EQ(code([&] { (void)big.times(m("2")); }), "ERR_AMOUNT_OUT_OF_RANGE");
  EXPECT_EQ(code([&] { (void)big.withPercent(m("1")); }), "ERR_AMOUNT_OUT_OF_RANGE");
  // The argument fits in 64 bits, but as ten-thousandths it would be ten times beyond them, so the
  // conversion itself has to check.
  EXPECT_EQ(code([&] { (void)Money::whole(INT64_MAX / 1000); }), "ERR_AMOUNT_OUT_OF_RANGE");
  // The limit applies to the result: the largest amount times one is still accepted.
  EXPECT_EQ(big.times(m("1")).units(), Money::kMaxUnits);
}

TEST(Money, ReadsRequestBodiesWithoutBinaryFloatingPoint) {
  boost::system::error_code ec;
  // 0.1 and 2.675 have no exact double; their text is what is read.
  const auto body = parseExactJson(
      R"({"a": 2.675, "b": 12, "c": "19.99", "d": 1.25E1, "e": 1e400, "f": "abc", "g": "", "h": null,
          "i": true, "s": "x 1.5 \"2.5\"", "n": [0.1, -3]})", ec);
  ASSERT_FALSE(ec);
  EXPECT_EQ(body.at("s").as_string(), "x 1.5 \"2.5\"");  // text inside strings is left alone
  EXPECT_EQ(body.at("n").at(1).as_int64(), -3);
  // 0.1 is exactly 1000 units, inside an array as well as in a field.
  EXPECT_EQ(Money::fromJson(body.at("n").at(0))->units(), 1000);

  BodyReader in(body);
  EXPECT_EQ(in.money("a")->rounded(2).text(), "2.68");
  EXPECT_EQ(in.money("b")->text(), "12");
  EXPECT_EQ(in.money("c")->text(), "19.99");
  EXPECT_EQ(in.money("d")->text(), "12.5");
  // An empty string, a null and a missing field all count as no amount: nothing is returned and no
  // error is noted.
  EXPECT_FALSE(in.money("g"));
  EXPECT_FALSE(in.money("h"));
  EXPECT_FALSE(in.money("missing"));
  // Has to come before the next three reads, since those note errors.
  EXPECT_TRUE(in.ok());
  EXPECT_FALSE(in.money("e"));
  EXPECT_FALSE(in.money("f"));
  EXPECT_FALSE(in.money("i"));
  try {
    in.check();
    FAIL() << "no refusal";
  } catch (const ApiError& e) {
    // 1e400 is a number but too large, hence the MAX_VALUE code, while "abc" and true are not
    // numbers at all. The details follow the order of the reads: e, f, i.
    EXPECT_EQ(std::string(e.what()), "ERR_E_MAX_VALUE");
    EXPECT_EQ(e.details().at(1).at("message").as_string(), "ERR_F_INVALID_TYPE_NUMBER");
    EXPECT_EQ(e.details().at(2).at("message").as_string(), "ERR_I_INVALID_TYPE_NUMBER");
  }

  // The JSON grammar is stricter than Money::parse, which accepts "7."; in a body, "1." must be
  // refused as malformed.
  for (const char* bad : {"{\"a\": 1.}", "{\"a\": 01.5}", "{\"a\": 1.2.3}", "{\"a\": -}", "{\"a\": \"x}"}) {
    parseExactJson(bad, ec);
    EXPECT_TRUE(ec) << bad;
  }
}

TEST(Money, WritesPlainJsonNumbers) {
  const json::object answer{{"whole", m("100").json()},       {"price", m("12.5").json()},
                            {"unit", m("0.0001").json()},     {"negative", m("-3.3333").json()},
                            {"large", m("123456789.1234").json()}};
  // Compares the whole text, which is possible because a Boost.JSON object keeps its members in
  // insertion order. Whole amounts come out without a decimal point.
  EXPECT_EQ(toJsonText(answer),
            R"({"whole":100,"price":12.5,"unit":0.0001,"negative":-3.3333,"large":123456789.1234})");
  // fixed() pads to at least the given number of decimals and does not cut: 1.2345 keeps its four.
  EXPECT_EQ(m("12").fixed(2), "12.00");
  EXPECT_EQ(m("-0.5").fixed(2), "-0.50");
  EXPECT_EQ(m("1.2345").fixed(2), "1.2345");
  // What is written reads back to the same amount.
  boost::system::error_code ec;
  const auto back = parseExactJson(toJsonText(answer), ec);
  // Passes each amount through text and Money again and compares the JSON values, so a digit lost
  // in writing or reading would show.
  for (const auto& [k, v] : answer) EXPECT_EQ(Money::fromJson(back.at(k))->json(), v) << k;
}

}  // namespace
}  // namespace fx
