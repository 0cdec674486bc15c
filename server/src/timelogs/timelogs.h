#pragma once
// Time logs: work time of one user, usually on one task of one work order. A log is open while it has
// no end; a user has at most one open log (clocking in closes it first, and the database holds the rule
// when two clock-ins race). Durations are decimal hours, the time between start and end rounded to two
// decimals. A log on a billed line (its task on an invoice) stays as it was billed (ERR_ENTRY_INVOICED),
// and a task with logs is not deleted (ERR_ENTRY_HAS_TIMELOGS).
#include "core/json.h"
#include "core/money.h"
#include "core/principal.h"
#include "db/database.h"

#include <string>
#include <utility>
#include <vector>

namespace fx::timelogs {

using Query = std::vector<std::pair<std::string, std::string>>;

// The hours from start to end, rounded to two decimals (half away from zero).
Money hoursBetween(std::int64_t startMs, std::int64_t endMs);

// {items, total, page, limit, totalPages, totals: {duration, technicians: [{user, count, duration}]}}.
// Plain parameters: userUuid (or uuid; comma-separated), startDate and endDate (YYYY-MM-DD, UTC days,
// both included), workorder (or worksheetUuid), worksheetId, ids (comma-separated); and the list filters
// userUuid, workorderUuid, startTime, endTime, id.
json::object timelogPage(db::Database& db, const Principal& p, const Query& query);
// Body: startTime, endTime, duration, notes, workorderUuid, entryId, user ({uuid}; none: the caller).
json::object createTimelog(db::Database& db, const Principal& p, const json::value& body);
// The same fields; what the body leaves out keeps its value.
json::object updateTimelog(db::Database& db, const Principal& p, std::int64_t id, const json::value& body);
void deleteTimelog(db::Database& db, const Principal& p, std::int64_t id);
// Closes the caller's open log, if any, and opens one on the work order's task ({entryId}).
json::object clockIn(db::Database& db, const Principal& p, const std::string& worksheetUuid, const json::value& body);
// Ends an open log now; a closed one is answered as it is.
json::object clockOut(db::Database& db, const Principal& p, std::int64_t id);

// Tells work orders the time logged on their lines (see workorders/line_time.h).
void provideLineTime();

}  // namespace fx::timelogs
