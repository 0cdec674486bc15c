#pragma once
// SQL for the makes and models a workshop added itself, and the makes it excluded. Every statement
// is scoped to one workspace.
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::customers::make_sql {

// id, name of the workspace's makes whose lower-case name is LIKE `pattern`, by name.
std::vector<db::Row> userMakes(db::Conn& c, std::int64_t accountId, const std::string& pattern);
std::optional<db::Row> userMake(db::Conn& c, std::int64_t accountId, std::int64_t id);
// The workspace's make of that name, case aside.
std::optional<db::Row> userMakeNamed(db::Conn& c, std::int64_t accountId, const std::string& name);
std::int64_t insertMake(db::Conn& c, std::int64_t accountId, const std::string& name, std::int64_t now);

// id, name, make_id of the workspace's models of a make, by name.
std::vector<db::Row> userModels(db::Conn& c, std::int64_t accountId, std::int64_t makeId);
std::int64_t insertModel(db::Conn& c, std::int64_t accountId, std::int64_t makeId, const std::string& name,
                         std::int64_t now);

// make_id of each excluded make, in order.
std::vector<db::Row> excluded(db::Conn& c, std::int64_t accountId);
void clearExcluded(db::Conn& c, std::int64_t accountId);
void insertExcluded(db::Conn& c, std::int64_t accountId, std::int64_t makeId);

}  // namespace fx::customers::make_sql
