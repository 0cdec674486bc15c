/*
 * Turns an address object from a request body into an Address, and a database row into JSON, with
 * one field list naming both the JSON keys and the row's columns.
 */
#include "customers/address.h"

#include "core/time.h"

namespace fx::customers {
namespace {
constexpr const char* kFields[] = {"name", "street_number", "address_line_1", "address_line_2",
                                   "city", "region",        "postcode",       "country"};
}  // namespace

Address readAddress(BodyReader& in) {
  Address a;
  // Matched to kFields by position: a field added to or moved in one list needs the same change in
  // the other.
  std::string* targets[] = {&a.name, &a.streetNumber, &a.line1, &a.line2, &a.city, &a.region, &a.postcode, &a.country};
  for (std::size_t i = 0; i < std::size(kFields); ++i) *targets[i] = in.text(kFields[i], {.max = 255}).value_or("");
  a.type = in.oneOf("type", {"BILLING", "SHIPPING"}).value_or("BILLING");
  if (const auto* id = in.raw("id"); id && asInt64(*id)) a.id = asInt64(*id);
  return a;
}

json::object addressJson(const db::Row& r, const std::string& p) {
  json::object out;
  // A null id means the row carries no address, as when an outer join finds none; the result then
  // has empty texts and neither id nor timestamps.
  if (r.isNull(p + "id")) {
    for (const char* f : kFields) out[f] = "";
    out["type"] = "BILLING";
    return out;
  }
  out["id"] = r.integer(p + "id");
  for (const char* f : kFields) out[f] = r.optText(p + f).value_or("");
  out["type"] = r.text(p + "type");
  out["createdAt"] = isoUtc(r.integer(p + "created_at"));
  out["updatedAt"] = isoUtc(r.integer(p + "updated_at"));
  return out;
}

}  // namespace fx::customers
