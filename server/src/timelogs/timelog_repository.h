#pragma once
// SQL for time logs. Every statement is scoped to one workspace. A log's answer reads its user, its
// work order with the customer and vehicle, and its task in the same query (the list's columns).
#include "core/json.h"
#include "core/money.h"
#include "db/database.h"
#include "db/list_query.h"

#include <map>
#include <optional>
#include <string>
#include <vector>

namespace fx::timelogs {

struct LogFields {
  std::int64_t userId = 0;
  std::optional<std::int64_t> worksheetId, entryId;
  std::optional<std::int64_t> startMs, endMs;
  std::optional<Money> duration;
  std::optional<std::string> notes;
};

namespace timelog_sql {
const db::ListSpec& listSpec();
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id);
// The user's open log (at most one).
std::optional<db::Row> openOf(db::Conn& c, std::int64_t accountId, std::int64_t userId);
// The list page with its extras, and the durations of every log the filters keep, by technician.
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
json::array totalsByTechnician(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
// Throws db::UniqueViolation when it would give the user a second open log.
std::int64_t insert(db::Conn& c, std::int64_t accountId, const LogFields& f);
void update(db::Conn& c, std::int64_t id, const LogFields& f);
void close(db::Conn& c, std::int64_t id, std::int64_t endMs, Money duration);
void remove(db::Conn& c, std::int64_t id);
// The logs of the given lines (oldest first), and whether a line has any.
std::vector<db::Row> ofEntries(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& entryIds);
bool entryHasAny(db::Conn& c, std::int64_t accountId, std::int64_t entryId);
// Marks the task as having taught its labour time; false when it already had.
bool markLearned(db::Conn& c, std::int64_t accountId, std::int64_t entryId, std::int64_t nowMs);
// A member of the workspace by uuid.
std::optional<std::int64_t> memberId(db::Conn& c, std::int64_t accountId, const std::string& uuid);
}  // namespace timelog_sql

// The answer form of a log (a row of byId, page or ofEntries).
json::object timelogJson(const db::Row& r);

}  // namespace fx::timelogs
