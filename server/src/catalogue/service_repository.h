#pragma once
// SQL for catalogue services and the products they bring along. Every statement is scoped to one
// workspace.
#include "core/json.h"
#include "db/database.h"
#include "db/list_query.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue {

struct LinkedProduct {
  std::int64_t productId = 0;
  std::int64_t defaultQuantity = 1;
};

struct ServiceFields {
  std::string name;
  std::optional<std::string> description;
  bool isPreset = false, showPublic = false;
  std::optional<std::int64_t> parentId, categoryId;
};

namespace service_sql {
// The service with its price and category.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const ServiceFields& f);
void update(db::Conn& c, std::int64_t id, const ServiceFields& f);
void setPrice(db::Conn& c, std::int64_t id, std::optional<std::int64_t> priceId);
void remove(db::Conn& c, std::int64_t id);
// The parent the service has, for refusing a loop.
std::optional<std::int64_t> parentOf(db::Conn& c, std::int64_t accountId, std::int64_t id);
void replaceLinks(db::Conn& c, std::int64_t serviceId, const std::vector<LinkedProduct>& links);
// Links of the workspace's services with ids in [fromId, toId]: service_id, product_id,
// default_quantity and the product's id, name, code and price columns, in each service's order.
std::vector<db::Row> linksBetween(db::Conn& c, std::int64_t accountId, std::int64_t fromId, std::int64_t toId);
// The services linking a product ({id, name}) and taking it out of them.
json::array linking(db::Conn& c, std::int64_t accountId, std::int64_t productId);
void unlinkProduct(db::Conn& c, std::int64_t accountId, std::int64_t productId);
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
const db::ListSpec& listSpec();
std::int64_t count(db::Conn& c, std::int64_t accountId);
}  // namespace service_sql

// The service as the interface reads it, linked products empty.
json::object serviceJson(const db::Row& r);

}  // namespace fx::catalogue
