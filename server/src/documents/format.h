#pragma once
// How a workspace's documents write things: their language (English or French), dates and times in
// the workspace's formats and time zone, amounts in the money format ($1,234.50, -$5.00), and the
// Content-Disposition of a document answer.
#include "core/json.h"
#include "core/money.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace fx::documents {

struct Formats {
  bool french = true;                    // the document language; French unless it names English
  std::string dateFormat = "MM/DD/YYYY";  // MM/DD/YYYY, DD/MM/YYYY or YYYY-MM-DD
  std::string timeFormat = "HH:mm";       // HH:mm or hh:mm A
  std::string timezone = "America/Toronto";

  // From the workspace's preferences record (language, dateTime {dateFormat, timeFormat, timezone}).
  static Formats of(const json::object& preferences);

  // The English or the French text, by the document language.
  const std::string& pick(const std::string& english, const std::string& french) const {
    return this->french ? french : english;
  }
  // An instant (milliseconds, UTC) in the workspace's time zone, written with a pattern of DD, MM,
  // YYYY, HH, hh, mm and A ("DD/MM/YYYY HH:mm"); the workspace's date format when none is given.
  std::string date(std::int64_t ms) const;
  std::string dateTime(std::int64_t ms) const;
  std::string pattern(std::int64_t ms, std::string_view pattern) const;
};

// $1,234.50; -$5.00: US-English currency with two decimals whatever the workspace currency.
std::string money(Money amount);

// `inline` or `attachment` with the file name: an ASCII fallback (anything else, quotes, backslashes
// and control characters become '_') and, when it differs, the UTF-8 name in filename* (RFC 6266).
std::string contentDisposition(std::string_view type, std::string_view fileName);

}  // namespace fx::documents
