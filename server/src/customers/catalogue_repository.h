#pragma once
// SQL for the public vehicle catalogue, a read-only reference file shared by every workspace (no
// workspace data lives in it).
#include "db/database.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::customers::catalogue_sql {

// Id, MakeId, VehicleTypeId of a world manufacturer identifier.
std::optional<db::Row> wmi(db::Conn& c, const std::string& code);
// VinSchemaId of the maker's schemas that cover a model year.
std::vector<db::Row> vinSchemas(db::Conn& c, std::int64_t wmiId, int year);
// Id, Keys, ElementId, AttributeId of each pattern of a schema.
void eachPattern(db::Conn& c, std::int64_t schemaId, const std::function<void(const db::Row&)>& fn);
// The Name of an id in one of the lookup tables the decoder names in code (never outside input).
std::optional<std::string> lookupName(db::Conn& c, std::string_view table, std::int64_t id);
// MakeId of the maker's makes, and of the makes a model belongs to.
std::vector<db::Row> wmiMakes(db::Conn& c, std::int64_t wmiId);
std::vector<db::Row> modelMakes(db::Conn& c, std::int64_t modelId);

// Id, Name of makes whose name is LIKE `pattern`, those LIKE `prefix` first, then by name.
void eachMake(db::Conn& c, const std::string& pattern, const std::string& prefix,
              const std::function<void(const db::Row&)>& fn);
std::optional<db::Row> make(db::Conn& c, std::int64_t id);
// The first make of that name, case aside.
std::optional<db::Row> makeNamed(db::Conn& c, const std::string& name);
// Id, Name of a make's models, by name.
void eachModel(db::Conn& c, std::int64_t makeId, const std::function<void(const db::Row&)>& fn);
// Id, Name, MakeId (null when it belongs to none) of a model.
std::optional<db::Row> model(db::Conn& c, std::int64_t id);

}  // namespace fx::customers::catalogue_sql
