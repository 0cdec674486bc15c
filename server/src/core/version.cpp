#include "core/version.h"

#include <charconv>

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
}  // namespace

int compareVersions(std::string_view a, std::string_view b) {
  if (!a.empty() && (a[0] == 'v' || a[0] == 'V')) a.remove_prefix(1);
  if (!b.empty() && (b[0] == 'v' || b[0] == 'V')) b.remove_prefix(1);
  while (!a.empty() || !b.empty()) {
    const auto x = nextPart(a), y = nextPart(b);
    if (x != y) return x < y ? -1 : 1;
  }
  return 0;
}

}  // namespace fx
