#pragma once
// The desktop program's releases: a folder holding one manifest per release (any name ending in
// .json): {version, notes?, pub_date?, platforms: {"<target>-<arch>": {url, signature}}}.
#include <boost/json/object.hpp>

#include <filesystem>
#include <optional>
#include <string_view>

namespace fx::updates {

// The manifest of the newest release that has a package for target-arch and is newer than
// `currentVersion`, narrowed to that one platform; nullopt when there is none (never a downgrade).
// Files that cannot be read as a manifest are skipped.
std::optional<boost::json::object> newestRelease(const std::filesystem::path& folder, std::string_view target,
                                                 std::string_view arch, std::string_view currentVersion);

}  // namespace fx::updates
