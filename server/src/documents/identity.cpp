/*
 * Builds the name, address lines and logo that head a document from a loosely filled business
 * profile. Each value passes through field, which turns anything missing or of another type into
 * an empty string; joined and the final loop then drop the empty ones, so gaps in the profile
 * leave no stray separators or blank lines.
 */
#include "documents/identity.h"

#include "core/text.h"

#include <fstream>
#include <iterator>

namespace fx::documents {
namespace {

std::string field(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v && v->is_string() ? std::string(trim(std::string_view(v->get_string()))) : std::string();
}

// Words joined by `sep`, the empty ones left out.
std::string joined(std::initializer_list<std::string> parts, std::string_view sep) {
  std::string out;
  for (const auto& p : parts) {
    if (p.empty()) continue;
    // The separator is written only between two parts that are kept: a city and postcode without a
    // region give "City, Postcode".
    if (!out.empty()) out += sep;
    out += p;
  }
  return out;
}

std::string logoBytes(const std::string& logo, const FileStore& files) {
  constexpr std::string_view kMedia = "/media/";
  const auto at = logo.find(kMedia);
  if (at == std::string::npos) return {};
  auto name = logo.substr(at + kMedia.size());
  // A query or fragment is not part of the stored name: "/media/a.png?v=2" looks up "a.png". With
  // neither, the whole name is kept.
  name = name.substr(0, name.find_first_of("?#"));
  const auto path = files.find(name);
  if (!path) return {};
  // A file that cannot be opened reads as empty, the same result as having no logo.
  std::ifstream in(*path, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

}  // namespace

Identity identityOf(const json::object& profile, const FileStore& files) {
  Identity who;
  json::object address;
  if (const auto* a = profile.if_contains("address"); a && a->is_object()) address = a->as_object();
  who.name = field(address, "name");
  for (auto l : {joined({field(address, "street_number"), field(address, "address_line_1")}, " "),
                 field(address, "address_line_2"),
                 joined({field(address, "city"), joined({field(address, "region"), field(address, "postcode")}, " ")}, ", "),
                 field(address, "country"), joined({field(profile, "mobile"), field(profile, "email")}, "  ·  ")})
    if (!l.empty()) who.address.push_back(std::move(l));
  who.logo = logoBytes(field(profile, "logo"), files);
  return who;
}

}  // namespace fx::documents
