/*
 * Reads and writes time logs in SQL and turns their rows into JSON. The single-log, list and
 * by-line reads share one column list and one set of joins, so timelogJson can take a row from any
 * of them. The list page and the totals by technician compile the same filters from listSpec,
 * which keeps their figures in step. Functions work on the connection they are given and open no
 * transaction, so the caller decides which calls succeed or fail together.
 */
#include "timelogs/timelog_repository.h"

#include "core/text.h"
#include "core/time.h"

namespace fx::timelogs {
namespace timelog_sql {
namespace {

// timelogJson reads these aliases by name: a column renamed or removed here must change there too.
const std::string kSelect =
    "SELECT t.id, t.user_id, t.worksheet_id, t.entry_id, t.start_ms, t.end_ms, t.duration, t.notes, t.created_at, "
    "t.updated_at, u.uuid AS u_uuid, u.fullname AS u_fullname, u.username AS u_username, u.email AS u_email, "
    "u.profile_url AS u_profile_url, w.uuid AS w_uuid, w.number AS w_number, c.fullname AS c_fullname, "
    "v.model_year AS v_year, v.make_name AS v_make, v.model_name AS v_model, v.license AS v_license, "
    "e.name AS e_name, e.content AS e_content, e.invoice_id AS e_invoice_id";
// Ends inside the WHERE clause, so callers add their conditions with " AND ...". The work order
// and task are LEFT JOINs because a log may have neither; an inner join would hide such logs.
const std::string kFrom =
    "FROM time_logs t JOIN users u ON u.id = t.user_id LEFT JOIN worksheets w ON w.id = t.worksheet_id "
    "LEFT JOIN customers c ON c.id = w.customer_id LEFT JOIN vehicles v ON v.id = w.mech_id "
    "LEFT JOIN entries e ON e.id = t.entry_id WHERE t.account_id = :account";
// Counting reads only the joins the filters use.
const std::string kCountFrom =
    "FROM time_logs t JOIN users u ON u.id = t.user_id LEFT JOIN worksheets w ON w.id = t.worksheet_id "
    "WHERE t.account_id = :account";

constexpr std::string_view kInsert =
    "INSERT INTO time_logs (account_id, user_id, worksheet_id, entry_id, start_ms, end_ms, duration, notes, "
    "created_at, updated_at) VALUES (:account, :user, :worksheet, :entry, :start, :end, :duration, :notes, :now, :now) "
    "RETURNING id";
// The id alone picks the row, here and in kClose and kDelete. The caller must first have read the
// log under its own workspace, as byId and openOf do.
constexpr std::string_view kUpdate =
    "UPDATE time_logs SET user_id = :user, worksheet_id = :worksheet, entry_id = :entry, start_ms = :start, "
    "end_ms = :end, duration = :duration, notes = :notes, updated_at = :now WHERE id = :id";
// The end_ms test makes closing a closed log change nothing: the first end stays.
constexpr std::string_view kClose =
    "UPDATE time_logs SET end_ms = :end, duration = :duration, updated_at = :now WHERE id = :id AND end_ms IS NULL";
constexpr std::string_view kDelete = "DELETE FROM time_logs WHERE id = :id";
constexpr std::string_view kEntryHasAny =
    "SELECT 1 AS one FROM time_logs WHERE account_id = :account AND entry_id = :entry LIMIT 1";
// A second insert for the same task touches no row, and markLearned reads that count as "already
// had".
constexpr std::string_view kMarkLearned =
    "INSERT INTO learned_tasks (entry_id, account_id, learned_at) VALUES (:entry, :account, :now) "
    "ON CONFLICT (entry_id) DO NOTHING";
// Deleted users can't be given a log, but their old logs still show, since kFrom doesn't look at
// deleted_at.
constexpr std::string_view kMember =
    "SELECT id FROM users WHERE account_id = :account AND uuid = :uuid AND deleted_at IS NULL";

// The values kInsert and kUpdate have in common; insert adds the account and update the id. A
// duration is stored as whole ten-thousandths of an hour, so 1.5 hours is 15000, and a missing one
// as NULL.
db::Params fieldParams(const LogFields& f) {
  return {{"user", f.userId},
          {"worksheet", f.worksheetId},
          {"entry", f.entryId},
          {"start", f.startMs},
          {"end", f.endMs},
          {"duration", f.duration ? db::Value(f.duration->units()) : db::Value()},
          {"notes", f.notes},
          {"now", nowMs()}};
}

}  // namespace

const db::ListSpec& listSpec() {
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    // A filter may only name columns of t, u or w: the count and the totals run on kCountFrom,
    // which joins no other table.
    s.filters = {{"id", "t.id", db::Kind::integer},
                 {"userUuid", "u.uuid", db::Kind::uuid},
                 {"workorderUuid", "w.uuid", db::Kind::uuid},
                 {"startTime", "t.start_ms", db::Kind::instant},
                 {"endTime", "t.end_ms", db::Kind::instant}};
    s.sorts = {{"startTime", "t.start_ms"}, {"duration", "t.duration"}, {"createdAt", "t.created_at"}};
    // The other two sorts can meet NULL: an open log has no duration, for one.
    s.notNullSorts = {"createdAt"};
    s.defaultSort = "t.start_ms DESC";
    // Logs with the same start keep one order from page to page; without it, a reader that walks
    // the pages, as the print does, could meet a log twice or miss one.
    s.tieBreak = "t.id";
    // The print's address names the work order's number too; the uuid is what filters.
    s.plainParams = {"worksheetId"};
    // The print asks for pages of exactly this size.
    s.maxLimit = 1000;
    return s;
  }();
  return spec;
}

// Empty for an id of another workspace, just as for one that doesn't exist.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(kSelect + " " + kFrom + " AND t.id = :id", {{"account", accountId}, {"id", id}});
}

std::optional<db::Row> openOf(db::Conn& c, std::int64_t accountId, std::int64_t userId) {
  return c.queryOne(kSelect + " " + kFrom + " AND t.user_id = :user AND t.end_ms IS NULL",
                    {{"account", accountId}, {"user", userId}});
}

json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  return db::pagedList(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(),
                       [](const db::Row& r) { return json::value(timelogJson(r)); }, kCountFrom);
}

// Covers every log the filters keep, not just the page asked for, because only the filters of q
// are compiled here. MAX merely satisfies GROUP BY: the rows of a group belong to one user, so the
// values are the same. Open logs count in n but add no time; COALESCE turns a group of nothing but
// open logs into 0. Logs of 15000 and 7500 units give 22500, or 2.25 hours.
json::array totalsByTechnician(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  const auto f = db::compileFilters(q, listSpec(), c.dialect());
  db::Params p{{"account", accountId}};
  p.insert(p.end(), f.params().begin(), f.params().end());
  json::array out;
  c.each("SELECT u.uuid AS u_uuid, MAX(u.fullname) AS u_fullname, MAX(u.username) AS u_username, "
         "MAX(u.email) AS u_email, COUNT(*) AS n, COALESCE(SUM(t.duration), 0) AS total " +
             kCountFrom + f.where() + " GROUP BY u.uuid ORDER BY total DESC, u.uuid",
         p, [&](const db::Row& r) {
           out.push_back(json::object{{"user", json::object{{"uuid", r.text("u_uuid")},
                                                            {"fullname", orNull(r.optText("u_fullname"))},
                                                            {"username", r.text("u_username")},
                                                            {"email", orNull(r.optText("u_email"))}}},
                                      {"count", r.integer("n")},
                                      {"duration", Money::fromUnits(r.integer("total")).json()}});
         });
  return out;
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const LogFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("account", accountId);
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t id, const LogFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("id", id);
  c.exec(kUpdate, p);
}

void close(db::Conn& c, std::int64_t id, std::int64_t endMs, Money duration) {
  c.exec(kClose, {{"end", endMs}, {"duration", duration.units()}, {"now", nowMs()}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

std::vector<db::Row> ofEntries(db::Conn& c, std::int64_t accountId, const std::vector<std::int64_t>& entryIds) {
  db::Params p{{"account", accountId}};
  std::string in;
  // Each id gets a bound parameter of its own: three ids give "IN (:e0, :e1, :e2)".
  for (std::size_t i = 0; i < entryIds.size(); ++i) {
    const auto name = "e" + std::to_string(i);
    in += (i ? ", :" : ":") + name;
    p.emplace_back(name, entryIds[i]);
  }
  return c.query(kSelect + " " + kFrom + " AND t.entry_id IN (" + in + ") ORDER BY t.start_ms DESC, t.id DESC", p);
}

bool entryHasAny(db::Conn& c, std::int64_t accountId, std::int64_t entryId) {
  return c.queryOne(kEntryHasAny, {{"account", accountId}, {"entry", entryId}}).has_value();
}

// Insert and check are one statement, so of two callers finishing the same task only one gets
// true.
bool markLearned(db::Conn& c, std::int64_t accountId, std::int64_t entryId, std::int64_t nowMs) {
  return c.exec(kMarkLearned, {{"entry", entryId}, {"account", accountId}, {"now", nowMs}}) > 0;
}

// The uuid is compared as given; userOf lowers its case before calling.
std::optional<std::int64_t> memberId(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  const auto r = c.queryOne(kMember, {{"account", accountId}, {"uuid", uuid}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

}  // namespace timelog_sql

json::object timelogJson(const db::Row& r) {
  auto optInt = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(r.integer(col)); };
  auto instant = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(isoUtc(r.integer(col))); };
  // Null only when all four columns are empty; a vehicle known by its licence alone still gives an
  // object.
  json::value vehicle = nullptr;
  if (!r.isNull("v_year") || !r.isNull("v_make") || !r.isNull("v_model") || !r.isNull("v_license"))
    vehicle = json::object{{"year", optInt("v_year")},
                           {"make", orNull(r.optText("v_make"))},
                           {"model", orNull(r.optText("v_model"))},
                           {"license", orNull(r.optText("v_license"))}};
  // The task's content describes the log; when it is missing or blank, the task's name stands in.
  auto description = r.optText("e_content");
  if (!description || trim(*description).empty()) description = r.optText("e_name");
  return json::object{
      {"id", r.integer("id")},
      {"startTime", instant("start_ms")},
      {"endTime", instant("end_ms")},
      {"duration", r.isNull("duration") ? json::value(nullptr) : Money::fromUnits(r.integer("duration")).json()},
      {"notes", orNull(r.optText("notes"))},
      {"entryId", optInt("entry_id")},
      {"userId", r.integer("user_id")},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
      {"user", json::object{{"uuid", r.text("u_uuid")},
                            {"fullname", orNull(r.optText("u_fullname"))},
                            {"username", r.text("u_username")},
                            {"email", orNull(r.optText("u_email"))},
                            {"profileUrl", orNull(r.optText("u_profile_url"))}}},
      {"workorderUuid", orNull(r.optText("w_uuid"))},
      {"worksheetId", optInt("w_number")},
      {"vehicle", vehicle},
      {"customerName", orNull(r.optText("c_fullname"))},
      {"description", orNull(description)},
  };
}

}  // namespace fx::timelogs
