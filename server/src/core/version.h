#pragma once
#include <string_view>

namespace fx {

inline constexpr std::string_view kVersion = "0.46.0";

// Compares dotted numeric versions ("0.46.0" < "0.46.10"); a pre-release or build suffix is ignored.
// Returns <0, 0 or >0. An unreadable part counts as 0.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace fx
