#pragma once
// The status catalogues of work orders and of their lines: keyed by group (TODO, IN_PROGRESS, DONE) in
// display order, one default per catalogue, at least one status per group, positions inside a group.
#include "core/json.h"
#include "db/database.h"
#include "workorders/status_repository.h"

#include <string>

namespace fx::workorders {

inline constexpr const char* kGroups[] = {"TODO", "IN_PROGRESS", "DONE"};

json::object statusCatalogue(db::Database& db, Catalogue k, std::int64_t accountId);
json::object createStatus(db::Database& db, Catalogue k, std::int64_t accountId, const json::value& body);
// Any of name, group, isDefault, color, order; what the body leaves out keeps its value.
json::object patchStatus(db::Database& db, Catalogue k, std::int64_t accountId, std::int64_t id, const json::value& body);
void deleteStatus(db::Database& db, Catalogue k, std::int64_t accountId, std::int64_t id);

// The default catalogues of a new workspace, in its language (English or French).
void addDefaultStatuses(db::Conn& c, std::int64_t accountId, const std::string& language);
// Gives the default catalogues to every workspace that has none (made before work orders existed).
void addDefaultStatusesEverywhere(db::Database& db);

// The status of a work order: one of the workspace's work-order statuses, else VALIDATION on statusId.
db::Row worksheetStatus(db::Conn& c, std::int64_t accountId, std::int64_t id);

}  // namespace fx::workorders
