#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fx {

// Instants are milliseconds since 1970 (UTC) inside the server and ISO 8601 texts on the wire.
std::int64_t nowMs();
// 2026-12-16T07:57:16.123Z
std::string isoUtc(std::int64_t ms);
// Accepts YYYY-MM-DDTHH:MM[:SS[.fff]] with Z, +HH:MM, -HH:MM or no zone (read as UTC).
std::optional<std::int64_t> parseIso(std::string_view text);
// True for a real calendar date written YYYY-MM-DD.
bool isDate(std::string_view text);

}  // namespace fx

namespace fx {
// True for an IANA time-zone name the system knows ("America/Toronto").
bool isTimeZone(std::string_view name);
}  // namespace fx
