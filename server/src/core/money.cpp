/*
 * Does the arithmetic on amounts held as a count of ten-thousandths. Values are worked out in
 * 128-bit integers and narrowed to 64 bits only at the end, so an intermediate product may exceed
 * the range of a result. A computation whose result is out of range throws through checked, while
 * parse and fromJson return nothing and give a reason. The products, percentages and explicit
 * rounding share ratio, so each of them is rounded in a single step.
 */
#include "core/money.h"

#include "core/error.h"

#include <charconv>
#include <cstdlib>

namespace fx {
namespace {

using Wide = __int128;

constexpr Wide pow10(int n) {
  Wide p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

// num / den rounded half away from zero; den > 0.
Wide divRound(Wide num, Wide den) {
  // The sign is taken off first because integer division truncates toward zero; a remainder of at
  // least half of den then raises the magnitude, so 5 / 2 gives 3 and -5 / 2 gives -3.
  const bool neg = num < 0;
  const Wide mag = neg ? -num : num;
  Wide q = mag / den;
  if ((mag % den) * 2 >= den) ++q;
  return neg ? -q : q;
}

std::optional<std::int64_t> narrow(Wide v) {
  if (v > Money::kMaxUnits || v < -Money::kMaxUnits) return std::nullopt;
  return static_cast<std::int64_t>(v);
}

std::int64_t checked(Wide v) {
  const auto n = narrow(v);
  if (!n) amountOutOfRange();
  return *n;
}

// The value num / den (in ten-thousandths) rounded once to `decimals`.
Money ratio(Wide num, Wide den, int decimals) {
  decimals = decimals < 0 ? 0 : decimals > 4 ? 4 : decimals;
  // The value is rounded to a count of steps and multiplied back, so it stays in ten-thousandths.
  // At two decimals the step is 100: 12.3456 is 123456 units, which gives 1235 steps and 123500
  // units, or 12.35.
  const Wide step = pow10(4 - decimals);
  return Money::fromUnits(checked(divRound(num, den * step) * step));
}

MoneyError fail(MoneyError* why, MoneyError e) {
  if (why) *why = e;
  return e;
}

}  // namespace

void amountOutOfRange() { throw ApiError(ErrorType::VALIDATION, "ERR_AMOUNT_OUT_OF_RANGE"); }

Money Money::whole(std::int64_t n) { return Money(checked(static_cast<Wide>(n) * kScale)); }

std::optional<Money> Money::parse(std::string_view s, MoneyError* why) {
  if (why) *why = MoneyError::none;
  std::size_t i = 0;
  bool neg = false;
  if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
  std::string digits;  // integer and fraction digits, leading zeros dropped
  int fracLen = 0;
  bool any = false, point = false;
  for (; i < s.size(); ++i) {
    const char c = s[i];
    if (c >= '0' && c <= '9') {
      any = true;
      if (point) ++fracLen;
      if (!digits.empty() || c != '0') digits.push_back(c);  // leading zeros dropped; fracLen keeps the place
    } else if (c == '.' && !point) {
      point = true;
    } else {
      break;
    }
  }
  // The comma operator stores the reason first and then yields nullopt as the returned value.
  if (!any) return fail(why, MoneyError::invalid), std::nullopt;
  long long exp = 0;
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    bool expNeg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) expNeg = s[i++] == '-';
    bool expAny = false;
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) {
      expAny = true;
      if (exp < 100'000) exp = exp * 10 + (s[i] - '0');  // beyond, the value is out of range or zero anyway
    }
    if (!expAny) return fail(why, MoneyError::invalid), std::nullopt;
    if (expNeg) exp = -exp;
  }
  if (i != s.size()) return fail(why, MoneyError::invalid), std::nullopt;

  // value = digits x 10^(exp - fracLen); units = digits x 10^shift
  const long long shift = exp - fracLen + 4;
  // For "1.25E1" the digits are 125, fracLen is 2 and shift is 3, giving 125000 units, or 12.5.
  // For "1.23456" shift is -1, so five digits are kept as 12345 and the sixth, a 6, rounds them up
  // to 12346.
  const long long n = static_cast<long long>(digits.size());
  Wide units = 0;
  if (shift >= 0) {
    // INT64_MAX has nineteen digits, so a longer count is out of range at once, and up to nineteen
    // fit easily in 128 bits for narrow to judge. With no digits the text was all zeros, and the
    // amount stays 0 whatever its exponent.
    if (n + shift > 19) {
      if (n > 0) return fail(why, MoneyError::outOfRange), std::nullopt;
    } else {
      for (char c : digits) units = units * 10 + (c - '0');
      units *= pow10(static_cast<int>(shift));
    }
  } else {
    const long long keep = n + shift;  // digits left of the rounding point
    if (keep > 19) return fail(why, MoneyError::outOfRange), std::nullopt;
    for (long long k = 0; k < keep; ++k) units = units * 10 + (digits[k] - '0');
    // keep is 0 when the first significant digit is the one that decides the rounding: "0.00005"
    // becomes 1 unit and "0.00001" becomes 0. A negative keep means less than half a unit, which
    // is 0.
    if (keep >= 0 && keep < n && digits[keep] >= '5') ++units;
  }
  const auto v = narrow(neg ? -units : units);
  if (!v) return fail(why, MoneyError::outOfRange), std::nullopt;
  return Money(*v);
}

std::optional<Money> Money::fromJson(const boost::json::value& v, MoneyError* why) {
  if (why) *why = MoneyError::none;
  if (v.is_int64()) {
    // Widened before scaling, since a 64-bit integer times 10,000 may not fit in 64 bits.
    const auto n = narrow(static_cast<Wide>(v.get_int64()) * kScale);
    if (!n) return fail(why, MoneyError::outOfRange), std::nullopt;
    return Money(*n);
  }
  if (v.is_uint64()) {
    const auto n = narrow(static_cast<Wide>(v.get_uint64()) * kScale);
    if (!n) return fail(why, MoneyError::outOfRange), std::nullopt;
    return Money(*n);
  }
  if (v.is_string()) {
    std::string_view s = v.get_string();
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return parse(s, why);
  }
  if (v.is_double()) {
    char buf[64];
    // Without a format, to_chars writes the shortest text that reads back as the same double, so
    // 0.1 is parsed as "0.1" and not as its long binary expansion.
    const auto [end, ec] = std::to_chars(buf, buf + sizeof buf, v.get_double());
    if (ec != std::errc()) return fail(why, MoneyError::invalid), std::nullopt;
    return parse(std::string_view(buf, end - buf), why);  // "inf" and "nan" are refused there
  }
  return fail(why, MoneyError::invalid), std::nullopt;
}

std::string Money::fixed(int decimals) const {
  const bool neg = units_ < 0;
  const std::uint64_t mag = neg ? static_cast<std::uint64_t>(-units_) : static_cast<std::uint64_t>(units_);
  std::string out = (neg ? "-" : "") + std::to_string(mag / kScale);
  std::string frac = std::to_string(mag % kScale);
  // The remainder is padded back to four places: 12.0005 leaves 5, which must read 0005. The loop
  // then drops trailing zeros down to `decimals` but stops at any other digit, so fixed(2) gives
  // 12.50 for 12.5 and 12.3456 for 12.3456.
  frac.insert(0, 4 - frac.size(), '0');
  while (frac.size() > static_cast<std::size_t>(decimals < 0 ? 0 : decimals) && !frac.empty() && frac.back() == '0')
    frac.pop_back();
  if (!frac.empty()) out += "." + frac;
  return out;
}

std::string Money::text() const { return fixed(0); }

boost::json::value Money::json() const {
  if (units_ % kScale == 0) return units_ / kScale;
  // The double nearest the exact text: what any JSON reader makes of "12.3456" too.
  const auto t = text();
  double d = 0;
  std::from_chars(t.data(), t.data() + t.size(), d);
  return d;
}

Money Money::rounded(int decimals) const { return ratio(units_, 1, decimals); }

Money Money::times(Money o, int decimals) const {
  // The product of two counts carries the scale twice, so one is divided out: 2.5 x 3 is 25000 x
  // 30000 / 10000 = 75000 units, or 7.5.
  return ratio(static_cast<Wide>(units_) * o.units_, kScale, decimals);
}

Money Money::withPercent(Money percent, int decimals) const {
  // A percentage is also a count of ten-thousandths, so 100% is 1,000,000 units. 10.00 plus 25% is
  // 100000 x 1250000 / 1000000 = 125000 units, or 12.50.
  constexpr Wide hundredPercent = 100 * static_cast<Wide>(kScale);
  return ratio(static_cast<Wide>(units_) * (hundredPercent + percent.units_), hundredPercent, decimals);
}

std::optional<Money> Money::percentChange(Money from, Money to, int decimals) {
  if (from.isZero()) return std::nullopt;
  Wide num = (static_cast<Wide>(to.units_) - from.units_) * 100 * kScale;
  Wide den = from.units_;
  // divRound needs a positive divisor, so the sign moves to the numerator. The result is still
  // relative to the signed `from`: going from -50 to -25 gives -50.
  if (den < 0) num = -num, den = -den;
  return ratio(num, den, decimals);
}

Money Money::operator+(Money o) const { return Money(checked(static_cast<Wide>(units_) + o.units_)); }
Money Money::operator-(Money o) const { return Money(checked(static_cast<Wide>(units_) - o.units_)); }

}  // namespace fx
