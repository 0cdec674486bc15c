#pragma once
// Lines of work: tasks (SERVICE, UNCLASSIFIED) and parts (PRODUCT) of a work order, of an invoice, or of a
// vehicle alone (its recommendations, until they go onto a work order or are resolved). A line needs a
// name or a content; tasks carry an entry status; a line's price is its catalogue item's price record or
// one of its own; a catalogue service added to a work order brings its linked products as further
// lines; a part of a tracked product takes its quantity out of stock; a line on an invoice is billed and
// can no longer be changed (ERR_ENTRY_INVOICED).
#include "core/json.h"
#include "core/principal.h"
#include "db/database.h"
#include "workorders/entry_repository.h"

#include <optional>
#include <string>

namespace fx::workorders {

// {list: [...]}: the work order's lines in the order they were made.
json::object worksheetEntries(db::Database& db, const Principal& p, const std::string& worksheetUuid);
// The new line, with `autoCreatedEntries` (the linked products of a service). The vehicle is the given
// one (?vehicleUuid), else the work order's.
json::object createWorksheetEntry(db::Database& db, const Principal& p, const std::string& worksheetUuid,
                                  const std::optional<std::string>& vehicleUuid, const json::value& body);
// {list: [...]}: the vehicle's lines (history), or its recommendations (`suspended`: on no work order nor
// invoice), only the open ones when `unresolved`.
json::object vehicleEntries(db::Database& db, const Principal& p, const std::string& mechUuid, bool suspended,
                            bool unresolved);
// Recommendations of a vehicle: one line (answered as the line) or a list (answered as {list}); a
// listed line with the id of one of the vehicle's recommendations updates it.
json::value saveVehicleEntries(db::Database& db, const Principal& p, const std::string& mechUuid,
                               const json::value& body);
// Any of name, content, value_measured, statusId, price, related_item, type, description.
json::object updateEntry(db::Database& db, const Principal& p, std::int64_t id, const json::value& body);
void deleteEntry(db::Database& db, const Principal& p, std::int64_t id);
// Back to the catalogue item's price: {price, data: {price}}.
json::object resetEntryPrice(db::Database& db, const Principal& p, std::int64_t id);
// The line without price (a task is then billed at the workspace's hourly rate).
json::object removeEntryPrice(db::Database& db, const Principal& p, std::int64_t id);
// Closes a recommendation: it no longer shows among the unresolved ones.
json::object resolveEntry(db::Database& db, const Principal& p, std::int64_t id);

// Inside the caller's transaction: one line's answer (ERR_ENTRY_NOT_FOUND).
json::object getEntry(db::Conn& c, std::int64_t accountId, std::int64_t id);
// Inside the caller's transaction (invoices add their lines with these; inspections their findings with
// the work order's form).
json::object createWorksheetEntry(db::Conn& c, const Principal& p, const std::string& worksheetUuid,
                                  const std::optional<std::string>& vehicleUuid, const json::value& body);
json::object createEntry(db::Conn& c, const Principal& p, const EntryOwner& owner, const json::value& body);
// Gives back the stock the work order's lines took and removes them with their own prices; refused
// with ERR_WORKSHEET_HAS_INVOICED_ENTRIES when one of them is on an invoice.
void deleteWorksheetLines(db::Conn& c, const Principal& p, std::int64_t worksheetId);

}  // namespace fx::workorders
