#include "customers/address.h"

#include "core/time.h"

namespace fx::customers {
namespace {
constexpr const char* kFields[] = {"name", "street_number", "address_line_1", "address_line_2",
                                   "city", "region",        "postcode",       "country"};
constexpr std::string_view kInsert =
    "INSERT INTO addresses (account_id, customer_id, name, street_number, address_line_1, address_line_2, city, "
    "region, postcode, country, type, created_at, updated_at) VALUES (:account, :customer, :name, :street_number, "
    ":line1, :line2, :city, :region, :postcode, :country, :type, :created, :updated) RETURNING id";
constexpr std::string_view kUpdate =
    "UPDATE addresses SET name = :name, street_number = :street_number, address_line_1 = :line1, "
    "address_line_2 = :line2, city = :city, region = :region, postcode = :postcode, country = :country, type = :type, "
    "updated_at = :updated WHERE id = :id";

db::Params params(const Address& a) {
  return {{"name", a.name},         {"street_number", a.streetNumber}, {"line1", a.line1},
          {"line2", a.line2},       {"city", a.city},                  {"region", a.region},
          {"postcode", a.postcode}, {"country", a.country},            {"type", a.type}};
}
}  // namespace

Address readAddress(BodyReader& in) {
  Address a;
  std::string* targets[] = {&a.name, &a.streetNumber, &a.line1, &a.line2, &a.city, &a.region, &a.postcode, &a.country};
  for (std::size_t i = 0; i < std::size(kFields); ++i) *targets[i] = in.text(kFields[i], {.max = 255}).value_or("");
  a.type = in.oneOf("type", {"BILLING", "SHIPPING"}).value_or("BILLING");
  if (const auto* id = in.raw("id"); id && asInt64(*id)) a.id = asInt64(*id);
  return a;
}

std::string addressColumns(const std::string& t, const std::string& p) {
  std::string out;
  for (const char* f : {"id", "name", "street_number", "address_line_1", "address_line_2", "city", "region",
                        "postcode", "country", "type", "created_at", "updated_at"})
    out += (out.empty() ? "" : ", ") + t + "." + f + " AS " + p + f;
  return out;
}

json::object addressJson(const db::Row& r, const std::string& p) {
  json::object out;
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

std::int64_t insertAddress(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const Address& a) {
  auto p = params(a);
  const auto now = nowMs();
  p.insert(p.end(), {{"account", accountId}, {"customer", customerId}, {"created", now}, {"updated", now}});
  return c.insert(kInsert, p);
}

void updateAddress(db::Conn& c, std::int64_t addressId, const Address& a) {
  auto p = params(a);
  p.insert(p.end(), {{"updated", nowMs()}, {"id", addressId}});
  c.exec(kUpdate, p);
}

}  // namespace fx::customers
