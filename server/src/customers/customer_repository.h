#pragma once
// SQL for customers. Every statement is scoped to one workspace.
#include "core/json.h"
#include "customers/address.h"
#include "db/database.h"
#include "db/list_query.h"

#include <functional>
#include <optional>
#include <string>

namespace fx::customers {

struct CustomerFields {
  std::string fullname;
  std::optional<std::string> email, taxId, type;
  std::string mobile, mobileDigits, mobileKey;
};

namespace customer_sql {
// A customer with its main address.
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, const CustomerFields& f);
void update(db::Conn& c, std::int64_t id, const CustomerFields& f);
void remove(db::Conn& c, std::int64_t id);
void setMainAddress(db::Conn& c, std::int64_t id, std::int64_t addressId);
// The customer holding this number in the workspace, if any.
std::optional<std::int64_t> byMobileKey(db::Conn& c, std::int64_t accountId, const std::string& key);
// Every customer of the workspace, one row at a time, in name order.
void each(db::Conn& c, std::int64_t accountId, const std::function<void(const db::Row&)>& fn);
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
const db::ListSpec& listSpec();
json::array search(db::Conn& c, std::int64_t accountId, const std::string& text, int limit);
// The customers of a workspace.
std::int64_t count(db::Conn& c, std::int64_t accountId);
}  // namespace customer_sql

json::object customerJson(const db::Row& r);

}  // namespace fx::customers
