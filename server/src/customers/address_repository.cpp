/*
 * Stores and reads customers' addresses through named SQL parameters. Insert and update share one
 * parameter list for the address texts and add their own ids and times to it. Reads take their
 * column list from addressColumns, whose aliases are the names addressJson looks up.
 */
#include "customers/address_repository.h"

#include "core/time.h"

namespace fx::customers {

// Table "a" with prefix "a_" gives "a.id AS a_id, a.name AS a_name, ...", so a join can carry an
// address beside other columns that are also called id or name.
std::string addressColumns(const std::string& t, const std::string& p) {
  std::string out;
  for (const char* f : {"id", "name", "street_number", "address_line_1", "address_line_2", "city", "region",
                        "postcode", "country", "type", "created_at", "updated_at"})
    out += (out.empty() ? "" : ", ") + t + "." + f + " AS " + p + f;
  return out;
}

namespace address_sql {
namespace {
constexpr std::string_view kInsert =
    "INSERT INTO addresses (account_id, customer_id, name, street_number, address_line_1, address_line_2, city, "
    "region, postcode, country, type, created_at, updated_at) VALUES (:account, :customer, :name, :street_number, "
    ":line1, :line2, :city, :region, :postcode, :country, :type, :created, :updated) RETURNING id";
constexpr std::string_view kUpdate =
    "UPDATE addresses SET name = :name, street_number = :street_number, address_line_1 = :line1, "
    "address_line_2 = :line2, city = :city, region = :region, postcode = :postcode, country = :country, type = :type, "
    "updated_at = :updated WHERE id = :id";
// The empty prefix matches the default prefix of addressJson.
const std::string kOfCustomer =
    "SELECT " + addressColumns("a", "") + " FROM addresses a WHERE a.account_id = :account AND a.customer_id = :customer ORDER BY a.id";

// The names here must match the placeholders of both kInsert and kUpdate; a new column has to be
// added in all three places.
db::Params params(const Address& a) {
  return {{"name", a.name},         {"street_number", a.streetNumber}, {"line1", a.line1},
          {"line2", a.line2},       {"city", a.city},                  {"region", a.region},
          {"postcode", a.postcode}, {"country", a.country},            {"type", a.type}};
}
}  // namespace

std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const Address& a) {
  auto p = params(a);
  // Read once, so that a new row has equal created and updated times.
  const auto now = nowMs();
  p.insert(p.end(), {{"account", accountId}, {"customer", customerId}, {"created", now}, {"updated", now}});
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t addressId, const Address& a) {
  auto p = params(a);
  p.insert(p.end(), {{"updated", nowMs()}, {"id", addressId}});
  c.exec(kUpdate, p);
}

std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
  return c.query(kOfCustomer, {{"account", accountId}, {"customer", customerId}});
}

}  // namespace address_sql
}  // namespace fx::customers
