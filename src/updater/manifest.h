#pragma once
// The release manifest the update endpoint answers, narrowed to one platform.
#include <string>
#include <string_view>

namespace fx::shell::updater {

struct Release {
  std::string version;
  std::string notes;    // empty when the manifest has none
  std::string pubDate;  // RFC 3339 text, empty when absent
  std::string url;      // the package to download
  std::string signature;  // base64 of its minisign signature file
  std::string rawJson;  // the manifest as received
};

// Reads `{version, notes?, pub_date?, platforms: {key: {url, signature}}}` or the single-platform
// form with top-level `url` and `signature`. Throws UpdateError with the reason.
Release readManifest(std::string_view body, std::string_view platformKey);

}  // namespace fx::shell::updater
