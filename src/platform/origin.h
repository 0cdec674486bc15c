#pragma once
// Web origins ("scheme://host[:port]") as the bridge compares them.
#include <string>
#include <string_view>

namespace fx::shell::platform {

// The origin of an absolute URL, lower-cased; empty when the URL has none (mailto:, data:, junk).
std::string originOf(std::string_view url);

}  // namespace fx::shell::platform
