#pragma once
// SQL for customers' postal addresses. Every statement is scoped to one workspace.
#include "customers/address.h"
#include "db/database.h"

#include <string>
#include <vector>

namespace fx::customers {

// The address columns of a select, aliased with a prefix ("a_").
std::string addressColumns(const std::string& table, const std::string& prefix);

namespace address_sql {
std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const Address& a);
void update(db::Conn& c, std::int64_t addressId, const Address& a);
// Every address of a customer, oldest first.
std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId);
}  // namespace address_sql

}  // namespace fx::customers
