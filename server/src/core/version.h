#pragma once
#include <string_view>

namespace fx {

inline constexpr std::string_view kVersion = "0.46.0";

// Compares versions by semantic-version precedence: dotted numbers ("0.46.0" < "0.46.10"), then a
// pre-release before its release ("0.47.0-rc.1" < "0.47.0"); build metadata is ignored.
// Returns <0, 0 or >0. An unreadable or missing numeric part counts as 0.
int compareVersions(std::string_view a, std::string_view b);

}  // namespace fx
