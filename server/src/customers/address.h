#pragma once
// Postal addresses of customers: read from a body, written as JSON.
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
// An address row (its columns named with `prefix`, see addressColumns); the empty address for none.
json::object addressJson(const db::Row& r, const std::string& prefix = "");

}  // namespace fx::customers
