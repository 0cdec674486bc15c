/*
 * Turns stored values into the text that documents print. Formats::of reads a preferences record
 * over the struct's defaults; date and dateTime then both go through pattern, which shifts the
 * instant into the time zone once and expands the pattern from left to right. money and
 * contentDisposition stand apart and use none of those settings.
 */
#include "documents/format.h"

#include <date/tz.h>

#include <chrono>
#include <cstdio>

namespace fx::documents {
namespace {

// A missing key, a value that is not a string and an empty string all give the fallback, so a
// blank preference cannot blank out a format.
std::string textAt(const json::object& o, std::string_view key, std::string fallback) {
  const auto* v = o.if_contains(key);
  return v && v->is_string() && !v->get_string().empty() ? std::string(v->get_string()) : fallback;
}

std::string two(unsigned n) {
  char buf[8];
  std::snprintf(buf, sizeof buf, "%02u", n % 100);
  return buf;
}

}  // namespace

Formats Formats::of(const json::object& preferences) {
  Formats f;
  // rfind with position 0 tests only the start of the text: "en" and "en-CA" give English, while a
  // missing language falls back to "fr" and stays French. The test is case-sensitive.
  f.french = textAt(preferences, "language", "fr").rfind("en", 0) != 0;
  if (const auto* dt = preferences.if_contains("dateTime"); dt && dt->is_object()) {
    // The field's current value is its own fallback, so each default survives unless the record
    // replaces it.
    f.dateFormat = textAt(dt->as_object(), "dateFormat", f.dateFormat);
    f.timeFormat = textAt(dt->as_object(), "timeFormat", f.timeFormat);
    f.timezone = textAt(dt->as_object(), "timezone", f.timezone);
  }
  return f;
}

std::string Formats::date(std::int64_t ms) const { return pattern(ms, dateFormat); }
std::string Formats::dateTime(std::int64_t ms) const { return pattern(ms, dateFormat + " " + timeFormat); }

std::string Formats::pattern(std::int64_t ms, std::string_view pattern) const {
  using std::chrono::milliseconds;
  const date::sys_time<milliseconds> instant{milliseconds{ms}};
  date::local_time<milliseconds> local;
  try {
    local = date::make_zoned(date::locate_zone(timezone), instant).get_local_time();
  } catch (const std::exception&) {  // a zone this system does not know: UTC
    local = date::local_time<milliseconds>{instant.time_since_epoch()};
  }
  // floor rounds towards the past, unlike a cast, so an instant before 1970 still gets the right
  // day and a time of day that is not negative: -1 ms in UTC is 1969-12-31 23:59.
  const auto day = date::floor<date::days>(local);
  const date::year_month_day ymd{day};
  // Seconds are cut off, not rounded.
  const date::hh_mm_ss hms{date::floor<std::chrono::minutes>(local - day)};
  const unsigned hour = static_cast<unsigned>(hms.hours().count());
  std::string out;
  for (std::size_t i = 0; i < pattern.size();) {
    const auto rest = pattern.substr(i);
    // Tokens are case-sensitive: MM is the month and mm the minutes. Text that matches no token is
    // copied one character at a time.
    if (rest.starts_with("YYYY")) {
      out += std::to_string(static_cast<int>(ymd.year()));
      i += 4;
    } else if (rest.starts_with("MM")) {
      out += two(static_cast<unsigned>(ymd.month()));
      i += 2;
    } else if (rest.starts_with("DD")) {
      out += two(static_cast<unsigned>(ymd.day()));
      i += 2;
    } else if (rest.starts_with("HH")) {
      out += two(hour);
      i += 2;
    } else if (rest.starts_with("hh")) {
      // The 12-hour clock has no zero: hour 0 gives 12, 12 stays 12 and 13 gives 01.
      out += two(hour % 12 == 0 ? 12 : hour % 12);
      i += 2;
    } else if (rest.starts_with("mm")) {
      out += two(static_cast<unsigned>(hms.minutes().count()));
      i += 2;
    } else if (rest.starts_with("A")) {
      out += hour < 12 ? "AM" : "PM";
      i += 1;
    } else {
      out += pattern[i++];
    }
  }
  return out;
}

std::string money(Money amount) {
  const auto fixed = amount.cents().fixed(2);  // "-1234.50"
  const bool negative = !fixed.empty() && fixed[0] == '-';
  const std::string digits = negative ? fixed.substr(1) : fixed;
  const auto point = digits.find('.');
  // decimals keeps its point. This relies on fixed(2) writing one, since substr throws when given
  // npos.
  const std::string whole = digits.substr(0, point), decimals = digits.substr(point);
  std::string grouped;
  for (std::size_t i = 0; i < whole.size(); ++i) {
    // A comma goes in wherever the digits still to come are a multiple of three: in "1234" that is
    // at i = 1, with three left, giving "1,234".
    if (i > 0 && (whole.size() - i) % 3 == 0) grouped += ',';
    grouped += whole[i];
  }
  // An amount written as "-0.00" is printed without its sign, as "$0.00".
  const bool zero = whole.find_first_not_of('0') == std::string::npos &&
                    decimals.find_first_not_of(".0") == std::string::npos;
  return (negative && !zero ? "-$" : "$") + grouped + decimals;
}

std::string contentDisposition(std::string_view type, std::string_view fileName) {
  // Both spellings are built in one pass, and plain records whether the ASCII one lost anything.
  // "é.pdf" gives "_.pdf" and "%C3%A9.pdf".
  std::string ascii, encoded;
  bool plain = true;
  for (std::size_t i = 0; i < fileName.size(); ++i) {
    const auto ch = static_cast<unsigned char>(fileName[i]);
    const bool safe = ch >= 0x20 && ch < 0x7F && ch != '"' && ch != '\\';
    if (safe) {
      ascii += static_cast<char>(ch);
    } else if (ch >= 0x80) {
      // One '_' per character, not per byte: skip the continuation bytes.
      if ((ch & 0xC0) != 0x80) ascii += '_';
      plain = false;
    } else {
      ascii += '_';
      plain = false;
    }
    const bool unreserved = (ch >= 'A' && ch <= 'Z') || (ch >= 'a' && ch <= 'z') || (ch >= '0' && ch <= '9') ||
                            ch == '-' || ch == '.' || ch == '_' || ch == '~';
    if (unreserved) {
      encoded += static_cast<char>(ch);
    } else {
      // Room for the percent sign, two hex digits and the terminating zero.
      char buf[4];
      std::snprintf(buf, sizeof buf, "%%%02X", ch);
      encoded += buf;
    }
  }
  std::string out = std::string(type) + "; filename=\"" + ascii + "\"";
  if (!plain) out += "; filename*=UTF-8''" + encoded;
  return out;
}

}  // namespace fx::documents
