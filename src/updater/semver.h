#pragma once
// Semantic versions (MAJOR.MINOR.PATCH[-PRERELEASE][+BUILD]) and their precedence.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::shell::updater {

struct Version {
  unsigned long long major = 0, minor = 0, patch = 0;
  std::vector<std::string> prerelease;  // dot-separated identifiers; empty for a release

  // A leading "v" is accepted; build metadata is read and ignored. Anything else is nullopt.
  static std::optional<Version> parse(std::string_view text);
};

// <0, 0 or >0: a pre-release sorts before its release, build metadata never counts.
int compare(const Version& a, const Version& b);

}  // namespace fx::shell::updater
