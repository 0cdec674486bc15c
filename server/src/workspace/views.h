#pragma once
// Saved views: named shortcuts to a page with its filters and display options. A user sees their own
// views and the ones shared with the workspace; the owner or an administrator changes them.
#include "core/json.h"
#include "db/database.h"
#include "http/context.h"
#include "workspace/view_repository.h"

namespace fx::workspace::views {

// The fields of a create or update body; throws VALIDATION listing every failed rule.
ViewFields readFields(const json::value& body);

json::array list(db::Database& db, const Principal& p);
json::object create(db::Database& db, const Principal& p, const json::value& body);
json::object update(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body);
json::object pin(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body);
void remove(db::Database& db, const Principal& p, const std::string& uuid);
// Body: a list of {uuid, order}, or an object holding that list under "views", "items" or "order".
json::array reorder(db::Database& db, const Principal& p, const json::value& body);

}  // namespace fx::workspace::views
