/*
 * Finds the newest desktop release for one platform by reading the manifests in a folder anew on
 * every call; nothing is kept between calls. newestRelease builds the platform key and walks the
 * folder, readRelease parses one file and cuts it down to that key, and the version comparison
 * picks the winner. A bad manifest costs only itself, since the walk goes on without it.
 */
#include "updates/releases.h"

#include "core/version.h"

#include <boost/json.hpp>
#include <spdlog/spdlog.h>

#include <fstream>
#include <sstream>

namespace fx::updates {
namespace json = boost::json;
namespace fs = std::filesystem;

namespace {

// The manifest in `file` narrowed to `key`, or nullopt when it has no package for it.
std::optional<json::object> readRelease(const fs::path& file, const std::string& key) {
  std::ifstream in(file, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  boost::system::error_code ec;
  // With an error code, bad JSON is reported rather than thrown; a file that cannot be opened
  // gives empty text and fails here too.
  auto doc = json::parse(text.str(), ec);
  const auto* m = !ec && doc.is_object() ? &doc.as_object() : nullptr;
  const auto* version = m ? m->if_contains("version") : nullptr;
  const auto* platforms = m ? m->if_contains("platforms") : nullptr;
  if (!version || !version->is_string() || !platforms || !platforms->is_object()) {
    spdlog::warn("releases: {} is not a release manifest; skipped", file.string());
    return std::nullopt;
  }
  const auto* entry = platforms->as_object().if_contains(key);
  // A release without a package for this platform is ordinary, so it is passed over without a
  // warning.
  if (!entry || !entry->is_object()) return std::nullopt;
  const auto& e = entry->as_object();
  if (!e.contains("url") || !e.contains("signature")) {
    spdlog::warn("releases: {} has no url or signature for {}; skipped", file.string(), key);
    return std::nullopt;
  }
  json::object release{{"version", *version}};
  for (const char* optional : {"notes", "pub_date"})
    if (const auto* v = m->if_contains(optional)) release[optional] = *v;
  release["platforms"] = json::object{{key, e}};
  return release;
}

}  // namespace

std::optional<json::object> newestRelease(const fs::path& folder, std::string_view target, std::string_view arch,
                                          std::string_view currentVersion) {
  const auto key = std::string(target) + "-" + std::string(arch);
  std::optional<json::object> newest;
  std::error_code ec;
  // With ec, a missing folder gives an empty walk and so nullopt, not an exception.
  for (const auto& file : fs::directory_iterator(folder, ec)) {
    if (file.path().extension() != ".json" || !file.is_regular_file()) continue;
    auto release = readRelease(file.path(), key);
    if (!release) continue;
    const std::string_view version = release->at("version").as_string();
    if (compareVersions(version, currentVersion) <= 0) continue;
    // Folder order is unspecified, so the highest version so far is kept; of two equal versions
    // the first one met stays.
    if (!newest || compareVersions(version, newest->at("version").as_string()) > 0) newest = std::move(release);
  }
  return newest;
}

}  // namespace fx::updates
