#pragma once
// Work orders: creation (with a new customer and vehicle when they come without uuid), numbering from
// the workspace's start number, the status and board position, archiving, the list and the vehicle
// as it was when the work order was made.
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"

#include <string>
#include <utility>
#include <vector>

namespace fx::workorders {

using Query = std::vector<std::pair<std::string, std::string>>;

// Guests and other roles below employee may look, not change (ERR_FORBIDDEN).
void mayChange(const Principal& p);

json::object getWorksheet(db::Database& db, const Principal& p, const std::string& uuid);
json::object createWorksheet(db::Database& db, const Principal& p, const json::value& body);
// Inside the caller's transaction (the demo records).
json::object createWorksheet(db::Conn& c, std::int64_t accountId, const json::value& body);
// The whole editable set: customer, mech, technician, statusId, poNumber, dueAt, archivedAt.
json::object updateWorksheet(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body);
// A card moved on the board: statusId and/or order (its position in the status's column, 0 first).
json::object moveWorksheet(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body);
void deleteWorksheet(db::Database& db, const Principal& p, const std::string& uuid);
// The id of one of the workspace's work orders (ERR_WORKSHEET_NOT_FOUND), for records that other
// subsystems attach to it.
std::int64_t worksheetId(db::Conn& c, std::int64_t accountId, const std::string& uuid);
// Archiving needs a status of group DONE (ERR_WORKSHEET_NOT_COMPLETED).
json::object archiveWorksheet(db::Database& db, const Principal& p, const std::string& uuid);
json::object unarchiveWorksheet(db::Database& db, const Principal& p, const std::string& uuid);
json::object worksheetPage(db::Database& db, const Principal& p, const Query& query);
// {list: [...]}: every work order of the customer, archived too.
json::object customerWorksheets(db::Database& db, const Principal& p, const std::string& customerUuid);
// {mechSnapshot: the vehicle as it was when the work order was made, or null}.
json::object mechSnapshot(db::Database& db, const Principal& p, const std::string& uuid);

}  // namespace fx::workorders
