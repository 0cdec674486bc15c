#pragma once
// Amounts and quantities: one fixed-point type, a 64-bit count of ten-thousandths. Unit prices, costs,
// quantities and percentages keep four decimals; products and ratios are computed exactly and rounded
// once, half away from zero (0.005 -> 0.01, -0.005 -> -0.01), to the decimals the caller asks for
// (cents for amounts shown as totals). Nothing here goes through binary floating point: amounts are
// read from the text they were written in (see parseExactJson in core/json.h) and written back as plain
// JSON numbers. Both database engines store the count as BIGINT.
#include <boost/json/value.hpp>

#include <compare>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fx {

enum class MoneyError { none, invalid, outOfRange };

class Money {
 public:
  static constexpr std::int64_t kScale = 10'000;  // four decimals
  // The largest magnitude held: every count but INT64_MIN, so that negation never overflows.
  static constexpr std::int64_t kMaxUnits = INT64_MAX;

  constexpr Money() = default;
  static constexpr Money fromUnits(std::int64_t units) { return Money(units); }
  // A whole number of units (12 -> 12.0000); out of range is refused.
  static Money whole(std::int64_t n);
  constexpr std::int64_t units() const { return units_; }

  // Decimal text: an optional sign, digits with an optional point, an optional exponent ("12",
  // "-0.5", "1.25E1", ".5"). More than four decimals are rounded half away from zero; anything else,
  // or a magnitude beyond the range ("1e400"), is refused with the reason in `why`.
  static std::optional<Money> parse(std::string_view text, MoneyError* why = nullptr);
  // A JSON integer, a decimal kept as its text by parseExactJson, or a string of decimal text. A
  // double made inside the program is read through its shortest exact text.
  static std::optional<Money> fromJson(const boost::json::value& v, MoneyError* why = nullptr);

  // "12.5", "-0.0001", "3": no trailing zeros, no exponent.
  std::string text() const;
  // The same text as "12.50" with at least `decimals` decimals (CSV and documents).
  std::string fixed(int decimals) const;
  // A plain JSON number: an integer when whole, else the number nearest its text.
  boost::json::value json() const;

  // Rounded half away from zero to `decimals` (0 to 4).
  Money rounded(int decimals) const;
  Money cents() const { return rounded(2); }
  // this x other, exact, then rounded once to `decimals` (a unit price times a quantity).
  Money times(Money other, int decimals = 4) const;
  // this x (1 + percent / 100), rounded once to `decimals` (a cost with its markup).
  Money withPercent(Money percent, int decimals = 4) const;
  // (to - from) / from x 100, rounded once to `decimals`; nothing when `from` is zero.
  static std::optional<Money> percentChange(Money from, Money to, int decimals = 4);

  Money operator+(Money o) const;
  Money operator-(Money o) const;
  Money operator-() const { return Money(-units_); }
  Money& operator+=(Money o) { return *this = *this + o; }
  Money& operator-=(Money o) { return *this = *this - o; }
  constexpr auto operator<=>(const Money&) const = default;
  constexpr bool isZero() const { return units_ == 0; }
  constexpr bool positive() const { return units_ > 0; }
  constexpr bool negative() const { return units_ < 0; }

 private:
  constexpr explicit Money(std::int64_t units) : units_(units) {}
  std::int64_t units_ = 0;
};

// The refusal of an amount out of range in a computation (VALIDATION, ERR_AMOUNT_OUT_OF_RANGE).
[[noreturn]] void amountOutOfRange();

}  // namespace fx
