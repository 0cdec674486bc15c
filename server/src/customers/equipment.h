#pragma once
// Equipment types and their fields: the workshop's kinds of vehicles and machines, and which values
// each kind carries.
#include "core/json.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::customers::equipment {

// A car type and a machinery type for a workspace that has none yet: inside the transaction that
// creates a workspace, and for existing ones when the server starts.
void ensureDefaults(db::Conn& c, std::int64_t accountId, const std::string& language);
void ensureDefaultsEverywhere(db::Database& db);

json::array types(db::Database& db, std::int64_t accountId);
// The fields of one type, in order; NOT_FOUND for another workspace's type.
json::array fields(db::Database& db, std::int64_t accountId, std::int64_t typeId);

// On the caller's connection, for the vehicle rules.
json::array fields(db::Conn& c, std::int64_t accountId, std::int64_t typeId);
// {id, name, fields} of a type of the workspace, or nothing.
std::optional<json::object> type(db::Conn& c, std::int64_t accountId, std::int64_t typeId);
std::optional<std::int64_t> firstTypeId(db::Conn& c, std::int64_t accountId);

}  // namespace fx::customers::equipment
