#pragma once
// Catalogue services, the shop's canned jobs: a name, an optional description and price, the products
// that come with them (default quantities), the pinned and online-booking options, a category and a
// parent service. Linked products make a product's deletion wait for a forced one.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <string>
#include <utility>
#include <vector>

namespace fx::catalogue {

// {list, pagination}: the services with their linked products, filtered and sorted as asked.
json::object servicePage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query);
json::object getService(db::Database& db, std::int64_t accountId, std::int64_t id);
json::object createService(db::Database& db, const Principal& p, const json::value& body);
json::object updateService(db::Database& db, const Principal& p, std::int64_t id, const json::value& body);
void deleteService(db::Database& db, std::int64_t accountId, std::int64_t id);
// The service inside the caller's transaction (labour times name it; work orders will read its links).
json::object serviceOn(db::Conn& c, std::int64_t accountId, std::int64_t id);
// Answers the products' deletion check with this workspace's service links.
void linkProductsToServices();

}  // namespace fx::catalogue
