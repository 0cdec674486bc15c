/*
 * Converts between UTC milliseconds and ISO 8601 text, and checks dates and zone names. Parsing
 * goes left to right: readDate takes the first ten characters, then parseIso moves a cursor over
 * the optional seconds, fraction and offset, and refuses text with anything left over. The
 * fixed-width fields go through readInt, which accepts digits alone.
 */
#include "core/time.h"

#include <date/date.h>

#include <charconv>
#include <chrono>
#include <cstdio>

namespace fx {
namespace {

// The digits are checked first because from_chars would take a minus sign and would stop without
// an error at a later non-digit. On failure `out` is left as it was.
bool readInt(std::string_view s, std::size_t pos, std::size_t len, int& out) {
  if (pos + len > s.size()) return false;
  for (std::size_t i = pos; i < pos + len; ++i)
    if (s[i] < '0' || s[i] > '9') return false;
  std::from_chars(s.data() + pos, s.data() + pos + len, out);
  return true;
}

// Text after the tenth character is left to the caller, which is why isDate tests the length
// itself. ok() refuses days that do not exist, such as 2025-02-30.
std::optional<date::sys_days> readDate(std::string_view s) {
  int y = 0, m = 0, d = 0;
  if (s.size() < 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  if (!readInt(s, 0, 4, y) || !readInt(s, 5, 2, m) || !readInt(s, 8, 2, d)) return std::nullopt;
  const date::year_month_day ymd{date::year{y}, date::month{static_cast<unsigned>(m)},
                                 date::day{static_cast<unsigned>(d)}};
  if (!ymd.ok()) return std::nullopt;
  return date::sys_days{ymd};
}

}  // namespace

std::int64_t nowMs() {
  return std::chrono::duration_cast<std::chrono::milliseconds>(
             std::chrono::system_clock::now().time_since_epoch())
      .count();
}

std::string isoUtc(std::int64_t ms) {
  // Written by hand: this runs for every instant of every answer.
  std::int64_t days = ms / 86'400'000, rest = ms % 86'400'000;
  // Division truncates toward zero, so an instant before 1970 leaves a negative rest. For -1 the
  // correction gives day -1 and 86,399,999 ms, printed as 1969-12-31T23:59:59.999Z.
  if (rest < 0) {
    rest += 86'400'000;
    --days;
  }
  const date::year_month_day ymd{date::sys_days{date::days{days}}};
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04d-%02u-%02uT%02d:%02d:%02d.%03dZ", static_cast<int>(ymd.year()),
                static_cast<unsigned>(ymd.month()), static_cast<unsigned>(ymd.day()), static_cast<int>(rest / 3'600'000),
                static_cast<int>(rest / 60'000 % 60), static_cast<int>(rest / 1000 % 60), static_cast<int>(rest % 1000));
  return buf;
}

bool isDate(std::string_view text) { return text.size() == 10 && readDate(text).has_value(); }

std::optional<std::int64_t> parseIso(std::string_view s) {
  const auto day = readDate(s);
  if (!day) return std::nullopt;
  std::int64_t ms = std::chrono::duration_cast<std::chrono::milliseconds>(day->time_since_epoch()).count();
  if (s.size() == 10) return ms;
  if (s[10] != 'T' && s[10] != ' ') return std::nullopt;
  int hh = 0, mm = 0, ss = 0;
  // Once a time is begun, hours and minutes are both required; the size test comes before s[13] is
  // read.
  if (!readInt(s, 11, 2, hh) || s.size() < 16 || s[13] != ':' || !readInt(s, 14, 2, mm)) return std::nullopt;
  std::size_t pos = 16;
  if (pos < s.size() && s[pos] == ':') {
    if (!readInt(s, pos + 1, 2, ss)) return std::nullopt;
    pos += 3;
  }
  // A second of 60, a leap second, is accepted and runs over into the next minute in the final
  // sum.
  if (hh > 23 || mm > 59 || ss > 60) return std::nullopt;
  int frac = 0;
  if (pos < s.size() && s[pos] == '.') {
    ++pos;
    int digits = 0;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      // Digits past the third are dropped, not rounded, and short fractions are scaled up below:
      // .1239 gives 123 and .5 gives 500.
      if (digits < 3) frac = frac * 10 + (s[pos] - '0');
      ++digits;
      ++pos;
    }
    if (digits == 0) return std::nullopt;
    for (int i = digits; i < 3; ++i) frac *= 10;
  }
  int offsetMin = 0;
  if (pos < s.size()) {
    if (s[pos] == 'Z' && pos + 1 == s.size()) {
      ++pos;
    } else if ((s[pos] == '+' || s[pos] == '-') && s.size() == pos + 6 && s[pos + 3] == ':') {
      int oh = 0, om = 0;
      if (!readInt(s, pos + 1, 2, oh) || !readInt(s, pos + 4, 2, om)) return std::nullopt;
      offsetMin = (oh * 60 + om) * (s[pos] == '-' ? -1 : 1);
      pos = s.size();
    } else {
      return std::nullopt;
    }
  }
  if (pos != s.size()) return std::nullopt;
  // The offset is subtracted to reach UTC: 02:30+05:00 is 150 - 300 = -150 minutes, which is 21:30
  // on the day before.
  ms += ((hh * 60LL + mm - offsetMin) * 60 + ss) * 1000 + frac;
  return ms;
}

}  // namespace fx

#include <date/tz.h>

namespace fx {
bool isTimeZone(std::string_view name) {
  if (name.empty() || name.size() > 64) return false;
  // locate_zone reports an unknown name by throwing, so the exception is turned into the answer.
  try {
    date::locate_zone(name);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
}  // namespace fx
