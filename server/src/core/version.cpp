#include "core/version.h"

#include <charconv>
#include <optional>

namespace fx {
namespace {

// Reads the next numeric part and moves past its dot; stops at '-' or '+'.
long long nextPart(std::string_view& s) {
  long long v = 0;
  auto end = s.find_first_of(".-+");
  const auto part = s.substr(0, end);
  std::from_chars(part.data(), part.data() + part.size(), v);
  if (end == std::string_view::npos || s[end] != '.') s = {};
  else s.remove_prefix(end + 1);
  return v;
}

// The pre-release text: after the first '-', before any '+'.
std::string_view prerelease(std::string_view v) {
  v = v.substr(0, v.find('+'));
  const auto dash = v.find('-');
  return dash == std::string_view::npos ? std::string_view{} : v.substr(dash + 1);
}

std::optional<unsigned long long> numeric(std::string_view id) {
  unsigned long long n = 0;
  const auto [p, ec] = std::from_chars(id.data(), id.data() + id.size(), n);
  if (id.empty() || ec != std::errc{} || p != id.data() + id.size()) return std::nullopt;
  return n;
}

// Pre-release precedence: none sorts after any; identifiers compare one by one, numbers numerically
// and before words; a shorter list that agrees so far sorts first.
int comparePrerelease(std::string_view a, std::string_view b) {
  if (a.empty() || b.empty()) return a.empty() == b.empty() ? 0 : (a.empty() ? 1 : -1);
  while (true) {
    const auto x = a.substr(0, a.find('.')), y = b.substr(0, b.find('.'));
    if (x != y) {
      const auto nx = numeric(x), ny = numeric(y);
      if (nx && ny) return *nx < *ny ? -1 : 1;
      if (nx || ny) return nx ? -1 : 1;
      return x < y ? -1 : 1;
    }
    const bool moreA = x.size() < a.size(), moreB = y.size() < b.size();
    if (!moreA || !moreB) return moreA == moreB ? 0 : (moreA ? 1 : -1);
    a.remove_prefix(x.size() + 1);
    b.remove_prefix(y.size() + 1);
  }
}

}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  if (!a.empty() && (a[0] == 'v' || a[0] == 'V')) a.remove_prefix(1);
  if (!b.empty() && (b[0] == 'v' || b[0] == 'V')) b.remove_prefix(1);
  const auto preA = prerelease(a), preB = prerelease(b);
  while (!a.empty() || !b.empty()) {
    const auto x = nextPart(a), y = nextPart(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return comparePrerelease(preA, preB);
}

}  // namespace fx
