#pragma once
// Product categories (the workshop's own) and manufacturers (the workshop's own, USER, and the list
// shipped with the server, SYSTEM). Adding a name that exists gives the existing record.
#include "core/json.h"
#include "db/database.h"

#include <optional>
#include <string>

namespace fx::catalogue {

json::array categories(db::Database& db, std::int64_t accountId);
json::object addCategory(db::Database& db, std::int64_t accountId, const json::value& body);
json::array manufacturers(db::Database& db, std::int64_t accountId);
json::object addManufacturer(db::Database& db, std::int64_t accountId, const json::value& body);

// By name, created when missing (imports); empty names give nothing.
std::optional<std::int64_t> categoryNamed(db::Conn& c, std::int64_t accountId, const std::string& name);
std::optional<std::int64_t> manufacturerNamed(db::Conn& c, std::int64_t accountId, const std::string& name);
// Whether the id names a category of the workspace, or a manufacturer it sees.
bool hasCategory(db::Conn& c, std::int64_t accountId, std::int64_t id);
bool hasManufacturer(db::Conn& c, std::int64_t accountId, std::int64_t id);

}  // namespace fx::catalogue
