/*
 * Turns the endpoint's JSON answer into a Release for one platform, or throws UpdateError. The
 * shared fields come from the top level; the package address and signature come from whichever
 * object the manifest form puts them in. A returned Release holds a version that has parsed once,
 * which the update check relies on.
 */
#include "updater/manifest.h"

#include "updater/semver.h"
#include "updater/update_error.h"

#include <boost/json.hpp>

namespace fx::shell::updater {
namespace json = boost::json;
namespace {

// The text at `key`, empty when absent; anything but text there is a bad manifest.
std::string text(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  if (!v || v->is_null()) return {};
  if (!v->is_string()) throw UpdateError("the update manifest field `" + std::string(key) + "` is not text");
  return std::string(v->as_string());
}

}  // namespace

Release readManifest(std::string_view body, std::string_view platformKey) {
  boost::system::error_code ec;
  const auto doc = json::parse(body, ec);
  if (ec || !doc.is_object()) throw UpdateError("the update endpoint answered something other than a JSON object");
  const auto& m = doc.as_object();

  Release r;
  r.rawJson = std::string(body);
  r.version = text(m, "version");
  if (!Version::parse(r.version))
    throw UpdateError("the update manifest version `" + r.version + "` is not a semantic version");
  r.notes = text(m, "notes");
  r.pubDate = text(m, "pub_date");

  // A `platforms` member, even a null one, rules out the single-platform form: it must hold an
  // object under the key, and any top-level `url` and `signature` are ignored.
  const json::object* source = &m;
  if (const auto* platforms = m.if_contains("platforms")) {
    const auto* entry = platforms->is_object() ? platforms->as_object().if_contains(platformKey) : nullptr;
    if (!entry || !entry->is_object())
      throw UpdateError("the platform `" + std::string(platformKey) + "` was not found on the response `platforms` object");
    source = &entry->as_object();
  }
  r.url = text(*source, "url");
  // Absent, null and empty text all arrive here as an empty string, so one test covers them.
  if (r.url.empty()) throw UpdateError("the `url` field was not set on the updater response");
  r.signature = text(*source, "signature");
  if (r.signature.empty()) throw UpdateError("the `signature` field was not set on the updater response");
  return r;
}

}  // namespace fx::shell::updater
