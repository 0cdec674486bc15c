#pragma once
// SQL for work orders, their board positions and their numbers. Every statement is scoped to one
// workspace. The list reads the work order's status, technician, customer and vehicle in the same
// query (for its columns, filters and search), and its lines' summary (insights, names) likewise.
#include "core/json.h"
#include "db/database.h"
#include "db/list_query.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::workorders {

struct WorksheetFields {
  std::int64_t statusId = 0;
  std::optional<std::string> poNumber;
  std::optional<std::int64_t> userId, customerId, mechId;
  std::optional<std::int64_t> dueAt;
};

namespace worksheet_sql {
// The work order with what its answer shows (status, technician, customer, vehicle, lines' summary).
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid);
std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::int64_t number,
                    std::int64_t boardOrder, const WorksheetFields& f, const std::optional<std::string>& mechSnapshot);
void update(db::Conn& c, std::int64_t id, const WorksheetFields& f);
void setMechSnapshot(db::Conn& c, std::int64_t id, const std::optional<std::string>& snapshot);
std::optional<std::string> mechSnapshot(db::Conn& c, std::int64_t id);
void setArchived(db::Conn& c, std::int64_t id, std::optional<std::int64_t> at);
void remove(db::Conn& c, std::int64_t id);

// Board positions inside a status column (sparse: gaps of kOrderGap between neighbours).
inline constexpr std::int64_t kOrderGap = 1024;
std::int64_t endOfColumn(db::Conn& c, std::int64_t statusId);
// The (id, board_order) of the cards at positions `from` and `from + 1` of the column, without `exceptId`.
std::vector<std::pair<std::int64_t, std::int64_t>> neighbours(db::Conn& c, std::int64_t statusId, std::int64_t exceptId,
                                                              std::int64_t from);
// Ids of the column's cards in board order, without `exceptId`.
std::vector<std::int64_t> column(db::Conn& c, std::int64_t statusId, std::int64_t exceptId);
// Moves the card (its status and position count as a change of the work order).
void setPlace(db::Conn& c, std::int64_t id, std::int64_t statusId, std::int64_t boardOrder);
// Renumbers a card of the column (not a change of the work order).
void setOrder(db::Conn& c, std::int64_t id, std::int64_t boardOrder);

// Numbering: the counter row of the workspace, locked until the transaction ends.
struct Counter {
  std::int64_t start = -1, next = 0;
};
Counter lockCounter(db::Conn& c, std::int64_t accountId);
void saveCounter(db::Conn& c, std::int64_t accountId, const Counter& counter);
bool numberInUse(db::Conn& c, std::int64_t accountId, std::int64_t number);
// The first number above `from` that no work order has, `from` being one in use.
std::int64_t firstFreeAfter(db::Conn& c, std::int64_t accountId, std::int64_t from);

// The technician's user id, when the user is a current member of the workspace.
std::optional<std::int64_t> memberId(db::Conn& c, std::int64_t accountId, const std::string& userUuid);

json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
const db::ListSpec& listSpec();
// Every work order of a customer, archived too, newest first.
std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId);
json::array search(db::Conn& c, std::int64_t accountId, const std::string& text, int limit);
std::int64_t count(db::Conn& c, std::int64_t accountId);
bool customerHasAny(db::Conn& c, std::int64_t accountId, std::int64_t customerId);
// An unarchived work order is made on this vehicle.
bool vehicleHasOpen(db::Conn& c, std::int64_t accountId, std::int64_t vehicleId);
}  // namespace worksheet_sql

// The answer form of a row of byUuid or of the list; `withEntries` adds the lines' names (list items).
json::object worksheetJson(const db::Row& r, bool withEntries);

}  // namespace fx::workorders
