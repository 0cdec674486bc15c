/*
 * Fills a URL template in a single pass from left to right. At each position the known names are
 * tried in plain and encoded form, and a character that starts no placeholder is copied. Inserted
 * values are not scanned again, and the scheme is checked on the finished URL, so a placeholder
 * cannot bypass the check.
 */
#include "updater/endpoint.h"

#include "updater/update_error.h"

#include <cctype>

namespace fx::shell::updater {
namespace {

bool startsWithNoCase(std::string_view s, std::string_view prefix) {
  if (s.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(s[i])) != std::tolower(static_cast<unsigned char>(prefix[i])))
      return false;
  return true;
}

// The length of a placeholder for `name` at the start of `s`, plain or URL-encoded; 0 if none.
std::size_t placeholderAt(std::string_view s, std::string_view name) {
  // The brackets match in either case, so %7b works like %7B, but the name must match exactly. For
  // "{{arch}}/x" the result is 2 + 4 + 2 = 8.
  for (const auto& [open, close] : {std::pair<std::string_view, std::string_view>{"{{", "}}"}, {"%7B%7B", "%7D%7D"}}) {
    if (!startsWithNoCase(s, open)) continue;
    const auto rest = s.substr(open.size());
    if (rest.starts_with(name) && startsWithNoCase(rest.substr(name.size()), close))
      return open.size() + name.size() + close.size();
  }
  return 0;
}

}  // namespace

std::string endpointUrl(std::string_view templ, const EndpointValues& values) {
  const std::pair<std::string_view, std::string_view> names[] = {
      {"target", values.target}, {"arch", values.arch}, {"current_version", values.currentVersion}};
  std::string url;
  for (std::size_t i = 0; i < templ.size();) {
    std::size_t used = 0;
    // A failed try sets `used` back to 0, so it is nonzero after the loop only when a name
    // matched.
    for (const auto& [name, value] : names)
      if ((used = placeholderAt(templ.substr(i), name))) {
        url += value;
        break;
      }
    if (used) {
      i += used;
    } else {
      url += templ[i++];
    }
  }
  if (!startsWithNoCase(url, "https://")) throw UpdateError("the update endpoint must use HTTPS: " + url);
  return url;
}

}  // namespace fx::shell::updater
