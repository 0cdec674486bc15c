#pragma once
// Postal addresses of customers: read from a body, written as JSON, stored.
#include "core/json.h"
#include "core/validation.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::customers {

struct Address {
  std::optional<std::int64_t> id;
  std::string name, streetNumber, line1, line2, city, region, postcode, country;
  std::string type = "BILLING";
};

// Reads an address object (every text optional, type BILLING or SHIPPING).
Address readAddress(BodyReader& in);
json::object addressJson(const db::Row& r, const std::string& prefix = "");
// The address columns of a select, aliased with a prefix ("a_").
std::string addressColumns(const std::string& table, const std::string& prefix);

std::int64_t insertAddress(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const Address& a);
void updateAddress(db::Conn& c, std::int64_t addressId, const Address& a);

}  // namespace fx::customers
