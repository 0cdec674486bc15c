/*
 * Holds the rules of time logs: who may write them, how times and durations agree, and what a
 * billed task forbids. Each write checks the caller's right first, then reads, checks and writes
 * within one transaction and answers with the log as read back. A user has at most one open log;
 * the database enforces it through a uniqueness error, which becomes a conflict, or a retry when
 * clocking in. Work orders reach this code through the callbacks that provideLineTime hands over,
 * so that call must come before they need logged time.
 */
#include "timelogs/timelogs.h"

#include "catalogue/labor_times.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"
#include "customers/vehicle_service.h"
#include "db/list_query.h"
#include "timelogs/timelog_repository.h"
#include "workorders/entries.h"
#include "workorders/line_time.h"
#include "workorders/worksheet_service.h"

#include <algorithm>

namespace fx::timelogs {
namespace {

// Turns a duration into an end time: 1.5 hours is 15000 units, times 360 gives 5,400,000 ms.
constexpr std::int64_t kMsPerUnit = 360;  // a ten-thousandth of an hour
constexpr int kClockInAttempts = 3;

// The lookup carries the account, so a log of another workspace is answered as not found.
db::Row found(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  auto r = timelog_sql::byId(c, accountId, id);
  if (!r) notFound("ERR_TIMELOG_NOT_FOUND");
  return *r;
}

// Reads the log again after a write, so the joined user, task and vehicle are those of the new
// state.
json::object answer(db::Conn& c, std::int64_t accountId, std::int64_t id) { return timelogJson(found(c, accountId, id)); }

// A log on a billed line stays as it was billed.
void notBilled(const db::Row& r) {
  // Also passes a log with no task, whose joined invoice column is null.
  if (!r.isNull("e_invoice_id")) conflict("ERR_ENTRY_INVOICED");
}

std::optional<std::string> textOf(const json::value& v) {
  if (v.is_string()) return std::string(v.as_string());
  return std::nullopt;
}

// What a body says about a field: absent, null, or a value.
struct Given {
  // Tells an absent field, which keeps the log's value on a change, from one sent as null, which
  // clears it.
  bool present = false;
  const json::value* value = nullptr;  // null when the field is null
};

// The result points into the body, which must outlive it.
Given given(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  if (!v) return {};
  return {true, v->is_null() ? nullptr : v};
}

// Absent, null and blank text all give no instant; anything else must be a string parseIso can
// read, so a bare number is refused.
std::optional<std::int64_t> instantOf(const Given& g, const char* field) {
  if (!g.value) return std::nullopt;
  const auto text = textOf(*g.value);
  if (text && trim(*text).empty()) return std::nullopt;
  const auto ms = text ? parseIso(trim(*text)) : std::nullopt;
  if (!ms) invalid(field, "ERR_" + codePath(field) + "_INVALID_TYPE_DATE");
  return ms;
}

// The user a body names ({uuid} or a uuid), a member of the workspace.
std::int64_t userOf(db::Conn& c, std::int64_t accountId, const json::value& v) {
  std::optional<std::string> uuid;
  if (v.is_object())
    if (const auto* u = v.as_object().if_contains("uuid")) uuid = textOf(*u);
  if (v.is_string()) uuid = textOf(v);
  if (!uuid || !isUuid(*uuid)) invalid("user", "ERR_USER_INVALID");
  // Stored uuids are matched in lower case, whatever case the body used.
  const auto id = timelog_sql::memberId(c, accountId, lower(*uuid));
  if (!id) notFound("ERR_USER_NOT_FOUND");
  return *id;
}

// Where a log is: the work order, and the task on it (not a part) when one is named.
struct Place {
  std::optional<std::int64_t> worksheetId, entryId;
  // Set only through a task: a work order named alone is never seen as billed here.
  bool billed = false;
};

// A task decides its own work order; a worksheetUuid given with it only has to match. With
// neither, the place stays empty and the log belongs to no work order.
Place placeOf(db::Conn& c, std::int64_t accountId, const std::optional<std::string>& worksheetUuid,
              std::optional<std::int64_t> entryId) {
  Place out;
  if (entryId) {
    const auto e = workorders::getEntry(c, accountId, *entryId);
    const auto& uuid = e.at("worksheetUuid");
    // Refuses parts, and lines that are on no work order.
    if (e.at("type").as_string() == "PRODUCT" || !uuid.is_string()) invalid("entryId", "ERR_ENTRYID_INVALID");
    if (worksheetUuid && lower(*worksheetUuid) != uuid.as_string()) invalid("entryId", "ERR_ENTRYID_INVALID");
    out.worksheetId = workorders::worksheetId(c, accountId, std::string(uuid.as_string()));
    out.entryId = entryId;
    out.billed = !e.at("invoiceId").is_null();
  } else if (worksheetUuid) {
    // Text that isn't a uuid is answered like an unknown work order, before any query.
    if (!isUuid(*worksheetUuid)) notFound("ERR_WORKSHEET_NOT_FOUND");
    out.worksheetId = workorders::worksheetId(c, accountId, lower(*worksheetUuid));
  }
  return out;
}

// The fields of a body over a log's current ones (none for a new log): the times, the duration they
// give, the place and the user.
LogFields readLog(db::Conn& c, const Principal& p, const json::value& body, const std::optional<db::Row>& current) {
  if (!body.is_object()) invalid("body", "ERR_BODY_INVALID_TYPE_OBJECT");
  const auto& o = body.as_object();
  LogFields f;
  // On a change, start from what the log holds, so fields the body leaves out stay as they are. A
  // new log starts as the caller's own.
  if (current) {
    f.userId = current->integer("user_id");
    f.worksheetId = current->optInteger("worksheet_id");
    f.entryId = current->optInteger("entry_id");
    f.startMs = current->optInteger("start_ms");
    f.endMs = current->optInteger("end_ms");
    f.notes = current->optText("notes");
  } else {
    f.userId = p.userId;
  }
  BodyReader in(body);
  std::optional<Money> duration;
  if (const auto g = given(o, "duration"); g.value) {
    duration = in.money("duration");
    if (duration && duration->units() < 0) in.fail("duration", "ERR_DURATION_MIN_VALUE");
  }
  // A null clears the notes, while leaving the field out keeps them.
  if (o.contains("notes")) f.notes = in.text("notes", {.trim = false, .max = 10000});
  std::optional<std::int64_t> entryId = f.entryId;
  if (const auto g = given(o, "entryId"); g.present) entryId = g.value ? in.integer("entryId") : std::nullopt;
  in.check();

  // A new log reads startTime even when it is absent, which leaves it empty and ends in the
  // "required" error below; on a change, absence keeps the old start.
  if (const auto g = given(o, "startTime"); g.present || !current) f.startMs = instantOf(g, "startTime");
  // On a change, a duration sets the end only when endTime is sent along as null or blank. Sent by
  // itself it alters nothing, since the times decide.
  const auto endGiven = given(o, "endTime");
  if (endGiven.present) f.endMs = instantOf(endGiven, "endTime");
  if (!f.startMs) invalid("startTime", "ERR_STARTTIME_REQUIRED");
  // A duration without an end gives the end; otherwise the times give the duration.
  if (!f.endMs && duration && duration->units() > 0 && (endGiven.present || !current))
    f.endMs = *f.startMs + duration->units() * kMsPerUnit;
  // Equal times are allowed and give a duration of zero.
  if (f.endMs && *f.endMs < *f.startMs) invalid("endTime", "ERR_ENDTIME_BEFORE_STARTTIME");
  // Always worked out again from the times, so the two can't disagree. A start at 08:00 with 1.5
  // hours ends at 09:30 and gives 1.50 back; 1.2345 hours sets the end 4,444,200 ms later but is
  // kept as 1.23. An open log has no duration.
  f.duration = f.endMs ? std::optional(hoursBetween(*f.startMs, *f.endMs)) : std::nullopt;

  // When both keys carry a value, userUuid is read last and wins.
  for (const auto* key : {"user", "userUuid"})
    if (const auto g = given(o, key); g.value) f.userId = userOf(c, p.accountId, *g.value);

  std::optional<std::string> worksheetUuid;
  bool placeGiven = o.contains("entryId");
  for (const auto* key : {"workorderUuid", "worksheetUuid"})
    if (const auto g = given(o, key); g.present) {
      placeGiven = true;
      worksheetUuid = g.value ? textOf(*g.value) : std::nullopt;
      if (g.value && !worksheetUuid) invalid(key, "ERR_WORKSHEET_NOT_FOUND");
      // workorderUuid is looked at first, so worksheetUuid counts only when the other is absent.
      break;
    }
  // A change that names no place keeps the old one without looking it up again.
  if (placeGiven || !current) {
    // Without a work order the task's own work order is taken; a work order alone drops the task.
    if (current && o.contains("workorderUuid") && !o.contains("entryId") && worksheetUuid && entryId &&
        current->optText("w_uuid") != lower(*worksheetUuid))
      entryId.reset();
    const auto place = placeOf(c, p.accountId, worksheetUuid, entryId);
    // Only arriving on a billed task is refused here; a log that stays on its task isn't moved.
    const bool moved = !current || place.entryId != current->optInteger("entry_id");
    if (place.billed && moved) conflict("ERR_ENTRY_INVOICED");
    f.worksheetId = place.worksheetId;
    f.entryId = place.entryId;
  }
  return f;
}

// A write that would give a user a second open log.
template <class Fn>
auto oneOpenLog(Fn&& fn) {
  // The catch sits outside the transaction, so a failed write is already undone when the conflict
  // is raised.
  try {
    return fn();
  } catch (const db::UniqueViolation&) {
    conflict("ERR_UNCLOSED_TIMELOG");
  }
}

// The end never falls before the start: if the clock reads earlier than the start, or the log has
// no start, it closes with a duration of zero.
void endLog(db::Conn& c, const db::Row& r, std::int64_t now) {
  const auto start = r.optInteger("start_ms").value_or(now);
  const auto end = std::max(now, start);
  timelog_sql::close(c, r.integer("id"), end, hoursBetween(start, end));
}

// The list's plain parameters written as its filters ("userUuid=a,b" as userUuid=IN=a,b; a value that
// already names its operator stays as it is), then read by the list's parser.
db::ListQuery readQuery(const Query& query) {
  static const std::map<std::string, std::string, std::less<>> kFieldOf{
      {"userUuid", "userUuid"}, {"uuid", "userUuid"}, {"workorder", "workorderUuid"},
      {"worksheetUuid", "workorderUuid"}, {"ids", "id"}};
  Query filters;
  std::optional<std::string> startDate, endDate;
  for (const auto& [key, value] : query) {
    if (key == "startDate" || key == "endDate") {
      if (value.empty()) continue;
      if (!isDate(value)) invalid(key, "ERR_" + codePath(key) + "_INVALID_TYPE_DATE");
      (key == "startDate" ? startDate : endDate) = value;
    } else if (const auto field = kFieldOf.find(key); field != kFieldOf.end()) {
      if (value.empty()) continue;
      // What precedes the first "=" counts as an operator only if parseOp knows it; otherwise the
      // whole value is taken as a list for IN.
      const auto eq = value.find('=');
      const bool hasOp = eq != std::string::npos && db::parseOp(std::string_view(value).substr(0, eq));
      filters.emplace_back(field->second, hasOp ? value : "IN=" + value);
    } else {
      filters.emplace_back(key, value);
    }
  }
  // One date is enough: a start alone is also used as the end, so 2024-05-01 gives
  // BETWEEN=2024-05-01,2024-05-01, and an end alone reaches back to 1970-01-01.
  if (startDate || endDate)
    filters.emplace_back("startTime", "BETWEEN=" + startDate.value_or("1970-01-01") + "," +
                                          endDate.value_or(startDate.value_or("9999-12-31")));
  return db::parseListQuery(filters, timelog_sql::listSpec());
}

// A line without logs has no key in the map. An open log is listed but adds no hours.
std::map<std::int64_t, workorders::LoggedTime> loggedOn(db::Conn& c, std::int64_t accountId,
                                                        const std::vector<std::int64_t>& ids) {
  std::map<std::int64_t, workorders::LoggedTime> out;
  for (const auto& r : timelog_sql::ofEntries(c, accountId, ids)) {
    auto& t = out[r.integer("entry_id")];
    if (!r.isNull("duration")) t.hours += Money::fromUnits(r.integer("duration"));
    t.logs.push_back(timelogJson(r));
  }
  return out;
}

// Follows the keys down through nested objects and gives nothing as soon as one is missing or the
// last value isn't text.
std::optional<std::string> nameAt(const json::value& v, std::initializer_list<const char*> path) {
  const json::value* at = &v;
  for (const auto* key : path) {
    if (!at->is_object()) return std::nullopt;
    at = at->as_object().if_contains(key);
    if (!at) return std::nullopt;
  }
  return textOf(*at);
}

// A finished task of a catalogue service teaches the service's labour-time standard how long it took,
// once: finished again after a step back, it is still one job.
void learnFromTask(db::Conn& c, std::int64_t accountId, std::int64_t entryId) {
  const auto e = workorders::getEntry(c, accountId, entryId);
  const auto& item = e.at("related_item");
  if (!item.is_object() || item.at("type") != "SERVICE") return;
  const auto hours = Money::fromJson(e.at("totals").at("calculatedTime")).value_or(Money{});
  // Rounds to the nearest minute: 1.25 hours is 12500 units, and (750000 + 5000) / 10000 gives 75.
  // Under half a minute gives 0.
  const auto minutes = (hours.units() * 60 + 5000) / 10000;
  // The length is tested before marking, so a task too short to teach isn't used up and can still
  // teach once more time is logged.
  if (minutes < 1 || !timelog_sql::markLearned(c, accountId, entryId, nowMs())) return;
  catalogue::CompletedVehicle vehicle;
  // Without a vehicle the time is still recorded, with make, model, type and year left empty.
  if (const auto& mech = e.at("mechUuid"); mech.is_string()) {
    const auto v = customers::getVehicle(c, accountId, std::string(mech.as_string()));
    vehicle.make = nameAt(v, {"model", "make", "name"});
    vehicle.model = nameAt(v, {"model", "name"});
    vehicle.equipmentType = nameAt(v, {"type", "name"});
    if (const auto& year = v.at("modelYear"); year.is_int64()) vehicle.year = year.as_int64();
  }
  catalogue::recordCompletion(c, accountId, item.at("id").as_int64(), vehicle, minutes);
}

}  // namespace

// Rounds to the nearest hundredth of an hour, 36,000 ms, with halves going away from zero on both
// sides. 90 minutes is 5,400,000 ms, so 150 hundredths or 15000 units; 20 minutes gives 33
// hundredths, or 0.33 hours.
Money hoursBetween(std::int64_t startMs, std::int64_t endMs) {
  const auto ms = endMs - startMs;
  constexpr std::int64_t kMsPerHundredth = 36'000;
  const auto hundredths = ms >= 0 ? (ms + kMsPerHundredth / 2) / kMsPerHundredth : -((-ms + kMsPerHundredth / 2) / kMsPerHundredth);
  return Money::fromUnits(hundredths * 100);
}

json::object timelogPage(db::Database& db, const Principal& p, const Query& query) {
  // Read before a connection is leased, so a bad query never takes one.
  const auto q = readQuery(query);
  auto c = db.lease();
  auto out = timelog_sql::page(c, p.accountId, q);
  const auto technicians = timelog_sql::totalsByTechnician(c, p.accountId, q);
  Money total;
  // The grand total covers all the filtered logs, not the page. Reading each duration back can't
  // come up empty, as totalsByTechnician writes one for every group.
  for (const auto& t : technicians) total += *Money::fromJson(t.at("duration"));
  out["totals"] = json::object{{"duration", total.json()}, {"technicians", technicians}};
  return out;
}

json::object createTimelog(db::Database& db, const Principal& p, const json::value& body) {
  workorders::mayChange(p);
  return oneOpenLog([&] {
    return db::inTransaction(db, [&](db::Conn& c) {
      const auto id = timelog_sql::insert(c, p.accountId, readLog(c, p, body, std::nullopt));
      return answer(c, p.accountId, id);
    });
  });
}

json::object updateTimelog(db::Database& db, const Principal& p, std::int64_t id, const json::value& body) {
  workorders::mayChange(p);
  return oneOpenLog([&] {
    return db::inTransaction(db, [&](db::Conn& c) {
      // Read in the same transaction as the write: this row gives both the billing check and the
      // values the body leaves unchanged.
      const auto row = found(c, p.accountId, id);
      notBilled(row);
      timelog_sql::update(c, id, readLog(c, p, body, row));
      return answer(c, p.accountId, id);
    });
  });
}

void deleteTimelog(db::Database& db, const Principal& p, std::int64_t id) {
  workorders::mayChange(p);
  db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, p.accountId, id);
    notBilled(row);
    timelog_sql::remove(c, id);
    return 0;
  });
}

// Starts a log at the current time and ends the user's open one, wherever it was, at that same
// instant, so switching tasks leaves neither gap nor overlap. Both happen in one transaction: if
// the new log can't be written, the old one stays open. A body that isn't an object is ignored,
// and the log then goes on the work order alone.
json::object clockIn(db::Database& db, const Principal& p, const std::string& worksheetUuid, const json::value& body) {
  workorders::mayChange(p);
  std::optional<std::int64_t> entryId;
  if (body.is_object()) {
    BodyReader in(body);
    if (given(body.as_object(), "entryId").value) entryId = in.integer("entryId");
    in.check();
  }
  // Two clock-ins of one user at once: the second meets the first's new log and closes it in turn.
  for (int attempt = 1;; ++attempt) {
    try {
      return db::inTransaction(db, [&](db::Conn& c) {
        const auto place = placeOf(c, p.accountId, worksheetUuid, entryId);
        if (place.billed) conflict("ERR_ENTRY_INVOICED");
        const auto now = nowMs();
        if (const auto open = timelog_sql::openOf(c, p.accountId, p.userId)) endLog(c, *open, now);
        LogFields f;
        f.userId = p.userId;
        f.worksheetId = place.worksheetId;
        f.entryId = place.entryId;
        f.startMs = now;
        return answer(c, p.accountId, timelog_sql::insert(c, p.accountId, f));
      });
    } catch (const db::UniqueViolation&) {
      // The first two collisions start over with a new transaction, which reads the open log
      // afresh; the third is reported.
      if (attempt == kClockInAttempts) conflict("ERR_UNCLOSED_TIMELOG");
    }
  }
}

json::object clockOut(db::Database& db, const Principal& p, std::int64_t id) {
  workorders::mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, p.accountId, id);
    // Clocking out of a closed log changes nothing and returns it as it is, so a repeated request
    // keeps the first end.
    if (row.isNull("end_ms")) endLog(c, row, nowMs());
    return answer(c, p.accountId, id);
  });
}

// Hands work orders three callbacks: the time logged on given lines, a check that refuses to
// delete a line with logs, and the lesson a finished task gives. Each runs on the connection work
// orders pass in, so it sees that connection's own uncommitted changes.
void provideLineTime() {
  workorders::setLineTime({
      .logged = loggedOn,
      .beforeDelete =
          [](db::Conn& c, std::int64_t accountId, std::int64_t entryId) {
            if (timelog_sql::entryHasAny(c, accountId, entryId)) conflict("ERR_ENTRY_HAS_TIMELOGS");
          },
      .taskDone = learnFromTask,
  });
}

}  // namespace fx::timelogs
