#pragma once
// SQL for equipment types and their fields. Every statement is scoped to one workspace, but the
// start-up look for workspaces without any type.
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::customers::equipment_sql {

bool hasTypes(db::Conn& c, std::int64_t accountId);
std::int64_t insertType(db::Conn& c, std::int64_t accountId, const std::string& name, int order, std::int64_t now);
// A field of a type with no name of its own, not required.
void insertField(db::Conn& c, std::int64_t typeId, const std::string& purpose, int order);
// id, name of the workspace's types, in their order.
std::vector<db::Row> types(db::Conn& c, std::int64_t accountId);
std::optional<db::Row> firstType(db::Conn& c, std::int64_t accountId);
std::optional<db::Row> type(db::Conn& c, std::int64_t accountId, std::int64_t typeId);
// The live fields of a type of the workspace, in order.
std::vector<db::Row> fields(db::Conn& c, std::int64_t accountId, std::int64_t typeId);
// id, preferences of every workspace that has no type yet.
std::vector<db::Row> accountsWithoutTypes(db::Conn& c);

}  // namespace fx::customers::equipment_sql
