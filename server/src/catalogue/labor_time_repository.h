#pragma once
// SQL for labour-time standards. Every statement is scoped to one workspace.
#include "core/json.h"
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::catalogue {

// The vehicle scope of a standard; an empty part applies to any vehicle.
struct LaborScope {
  std::optional<std::string> make, model, equipmentType;
  std::optional<std::int64_t> yearStart, yearEnd;
};

struct LaborFigures {
  std::int64_t standardMinutes = 0;
  std::optional<std::int64_t> minMinutes, maxMinutes;
  std::string source = "MANUAL";
  std::int64_t timesCompleted = 0;
  std::int64_t confidence = 0;  // ten-thousandths of 1
};

namespace labor_sql {
// The standard with its service's name.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id);
std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t serviceId, const LaborScope& s,
                    const LaborFigures& f);
void update(db::Conn& c, std::int64_t id, const LaborFigures& f);
bool remove(db::Conn& c, std::int64_t accountId, std::int64_t id);
// The service's standards, the most specific scopes first.
std::vector<db::Row> ofService(db::Conn& c, std::int64_t accountId, std::int64_t serviceId);
json::array list(db::Conn& c, std::int64_t accountId);
}  // namespace labor_sql

json::object laborTimeJson(const db::Row& r);

}  // namespace fx::catalogue
