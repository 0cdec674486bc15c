#pragma once
// Customers: the rules of the record (required contact and mobile, one mobile per customer in a
// workspace) and its main address.
#include "core/json.h"
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace fx::customers {

json::object getCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid);
// On the caller's connection (a work order answers its customer).
json::object getCustomer(db::Conn& c, std::int64_t accountId, const std::string& uuid);
json::object createCustomer(db::Database& db, std::int64_t accountId, const json::value& body);
// Inside the caller's transaction (the demo records; a work order made with its customer).
json::object createCustomer(db::Conn& c, std::int64_t accountId, const json::value& body);
json::object updateCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid, const json::value& body);
// Refused with a blocker's code while one names something the customer still has.
void deleteCustomer(db::Database& db, std::int64_t accountId, const std::string& uuid);
// What deleting the customer takes with it and what refuses it: {"vehicles": 2, "blockers": [codes]}.
json::object customerDeletion(db::Database& db, std::int64_t accountId, const std::string& uuid);

json::array customerAddresses(db::Database& db, std::int64_t accountId, const std::string& uuid);
// {"items":[...]} of every customer, written as the rows arrive.
std::string allCustomersJson(db::Database& db, std::int64_t accountId);
// One page of the list, filtered and sorted by the query's parameters.
json::object customerPage(db::Database& db, std::int64_t accountId,
                          const std::vector<std::pair<std::string, std::string>>& query);
// The customer's id inside the workspace; NOT_FOUND otherwise.
std::int64_t customerId(db::Conn& c, std::int64_t accountId, const std::string& uuid);

}  // namespace fx::customers
