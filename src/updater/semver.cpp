/*
 * Parses versions strictly and orders them by semantic-version precedence. Parsing peels the text
 * from the outside: a leading v, build metadata, then pre-release identifiers, which must leave
 * exactly three numbers. Comparison leans on what parsing has refused, such as numeric identifiers
 * with leading zeros.
 */
#include "updater/semver.h"

#include <algorithm>
#include <charconv>

namespace fx::shell::updater {
namespace {

bool isDigits(std::string_view s) {
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// A numeric part: digits without a leading zero.
std::optional<unsigned long long> number(std::string_view s) {
  if (!isDigits(s) || (s.size() > 1 && s[0] == '0')) return std::nullopt;
  unsigned long long v = 0;
  // A value too large for unsigned long long comes back as an error, so it is refused rather than
  // wrapped.
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), v);
  if (ec != std::errc{} || p != s.data() + s.size()) return std::nullopt;
  return v;
}

std::vector<std::string_view> split(std::string_view s, char sep) {
  std::vector<std::string_view> parts;
  for (std::size_t start = 0;;) {
    const auto end = s.find(sep, start);
    // For the last part end is npos, and the huge count is clamped to the rest of the text. Empty
    // parts are kept, so "1..2" gives "1", "" and "2", and the callers refuse the empty one.
    parts.push_back(s.substr(start, end - start));
    if (end == std::string_view::npos) return parts;
    start = end + 1;
  }
}

bool identifierOk(std::string_view id) {
  return !id.empty() && std::all_of(id.begin(), id.end(), [](char c) {
    return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '-';
  });
}

}  // namespace

std::optional<Version> Version::parse(std::string_view text) {
  if (!text.empty() && (text[0] == 'v' || text[0] == 'V')) text.remove_prefix(1);
  // The plus is handled before the dash because build metadata may hold dashes: in 1.0.0+a-b there
  // is no pre-release.
  if (const auto plus = text.find('+'); plus != std::string_view::npos) {
    for (const auto id : split(text.substr(plus + 1), '.'))
      if (!identifierOk(id)) return std::nullopt;
    text = text.substr(0, plus);
  }
  Version v;
  if (const auto dash = text.find('-'); dash != std::string_view::npos) {
    for (const auto id : split(text.substr(dash + 1), '.')) {
      if (!identifierOk(id) || (isDigits(id) && !number(id))) return std::nullopt;
      v.prerelease.emplace_back(id);
    }
    text = text.substr(0, dash);
  }
  const auto core = split(text, '.');
  if (core.size() != 3) return std::nullopt;
  const auto major = number(core[0]), minor = number(core[1]), patch = number(core[2]);
  if (!major || !minor || !patch) return std::nullopt;
  v.major = *major;
  v.minor = *minor;
  v.patch = *patch;
  return v;
}

int compare(const Version& a, const Version& b) {
  if (a.major != b.major) return a.major < b.major ? -1 : 1;
  if (a.minor != b.minor) return a.minor < b.minor ? -1 : 1;
  if (a.patch != b.patch) return a.patch < b.patch ? -1 : 1;
  if (a.prerelease.empty() || b.prerelease.empty())
    return a.prerelease.empty() == b.prerelease.empty() ? 0 : (a.prerelease.empty() ? 1 : -1);
  for (std::size_t i = 0; i < std::min(a.prerelease.size(), b.prerelease.size()); ++i) {
    const auto& x = a.prerelease[i];
    const auto& y = b.prerelease[i];
    if (x == y) continue;
    // In a parsed version, digits that number refuses cannot occur, so no value here means an
    // identifier with a letter or dash. Comparing values puts 2 before 10, where text order would
    // not.
    const auto nx = number(x), ny = number(y);
    if (nx && ny) return *nx < *ny ? -1 : 1;
    if (nx || ny) return nx ? -1 : 1;  // numeric identifiers sort before alphanumeric ones
    return x < y ? -1 : 1;
  }
  // All shared identifiers are equal, so the longer list is the later version: 1.0.0-rc sorts
  // before 1.0.0-rc.1.
  if (a.prerelease.size() == b.prerelease.size()) return 0;
  return a.prerelease.size() < b.prerelease.size() ? -1 : 1;
}

}  // namespace fx::shell::updater
