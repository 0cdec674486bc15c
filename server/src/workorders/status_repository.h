#pragma once
// SQL for the two status catalogues: work orders' (with a colour) and their lines' (entries). Both
// tables have the same shape but the colour; every statement is scoped to one workspace.
#include "db/database.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::workorders {

enum class Catalogue { worksheet, entry };

struct StatusFields {
  std::string name;
  std::string group;
  std::optional<std::string> color;  // work-order statuses only
  bool isDefault = false;
};

namespace status_sql {
// id, name, color, status_group, is_default, sort_order (and `count`, the work orders in it, for the
// work-order catalogue), in display order: group, then position.
std::vector<db::Row> all(db::Conn& c, Catalogue k, std::int64_t accountId);
std::optional<db::Row> byId(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t id);
// Ids of a group's statuses in display order.
std::vector<std::int64_t> groupIds(db::Conn& c, Catalogue k, std::int64_t accountId, const std::string& group);
std::int64_t insert(db::Conn& c, Catalogue k, std::int64_t accountId, const StatusFields& f, std::int64_t order);
void update(db::Conn& c, Catalogue k, std::int64_t id, const StatusFields& f);
void setOrder(db::Conn& c, Catalogue k, std::int64_t id, const std::string& group, std::int64_t order);
// Clears the default of every other status of the workspace's catalogue.
void clearDefaults(db::Conn& c, Catalogue k, std::int64_t accountId, std::int64_t keepId);
void remove(db::Conn& c, Catalogue k, std::int64_t id);
bool any(db::Conn& c, Catalogue k, std::int64_t accountId);
// Whether some work order, archived or not, has this status.
bool inUse(db::Conn& c, Catalogue k, std::int64_t id);
// Workspaces with no work-order status yet, with their preferences (for their language).
std::vector<db::Row> accountsWithoutStatuses(db::Conn& c);
}  // namespace status_sql

}  // namespace fx::workorders
