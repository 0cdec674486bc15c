#pragma once
// Customers: the rules of the record (required contact and mobile, one mobile per customer in a
// workspace) and its main address.
#include "core/json.h"
#include "db/database.h"

#include <string>

namespace fx::customers {

json::object getCustomer(db::Conn& c, std::int64_t accountId, const std::string& uuid);
json::object createCustomer(db::Conn& c, std::int64_t accountId, const json::value& body);
json::object updateCustomer(db::Conn& c, std::int64_t accountId, const std::string& uuid, const json::value& body);
void deleteCustomer(db::Conn& c, std::int64_t accountId, const std::string& uuid);
json::array customerAddresses(db::Conn& c, std::int64_t accountId, const std::string& uuid);
// {"items":[...]} of every customer, written as the rows arrive.
std::string allCustomersJson(db::Conn& c, std::int64_t accountId);
// The customer's id inside the workspace; NOT_FOUND otherwise.
std::int64_t customerId(db::Conn& c, std::int64_t accountId, const std::string& uuid);

}  // namespace fx::customers
