/*
 * Holds the SQL for work orders: reading them with their status, technician, customer and vehicle,
 * writing their fields, placing them on the board and handing out their numbers. Single reads, a
 * customer's list and the paged list share the same columns, so worksheetJson can turn a row from
 * any of them into the answer. The list's filters and sorts are declared in listSpec and applied
 * by the db list functions. Nothing here opens a transaction, so steps that belong together, such
 * as locking the counter, taking a number and inserting, need one from the caller.
 */
#include "workorders/worksheet_repository.h"

#include "core/error.h"
#include "core/text.h"
#include "core/validation.h"
#include "core/time.h"

namespace fx::workorders::worksheet_sql {
namespace {

// What a work order's lines add to its row (`w` the work order's alias): the tasks that take a status,
// done and in all (insights; the general time entry aside), and the names and contents of all its lines
// as JSON text (the board's card). Each is an indexed look-up of the work order's lines; the list reads
// them for the rows of its page only.
std::string entrySummary(db::Dialect d, const std::string& w) {
  // COALESCE keeps tasks whose name or content is NULL. A bare comparison of NULL with
  // '__TIMELOG__' is neither true nor false, and WHERE would drop the task from both counts.
  const std::string tasks = "FROM entries e WHERE e.worksheet_id = " + w + ".id AND e.type = 'SERVICE' "
                            "AND COALESCE(e.name, '') <> '__TIMELOG__' AND COALESCE(e.content, '') <> '__TIMELOG__'";
  // The engines build JSON with different functions. For a work order without lines SQLite gives
  // the text "[]", but json_agg gives NULL, which worksheetJson turns into an empty array. The
  // ::text cast lets both be read as plain text.
  const std::string names =
      d == db::Dialect::sqlite
          ? "(SELECT json_group_array(json_object('name', e.name, 'content', e.content)) FROM entries e "
            "WHERE e.worksheet_id = " + w + ".id)"
          : "(SELECT json_agg(json_build_object('name', e.name, 'content', e.content) ORDER BY e.id)::text "
            "FROM entries e WHERE e.worksheet_id = " + w + ".id)";
  return "(SELECT COUNT(*) " + tasks + " AND e.status_id IN (SELECT es.id FROM entry_statuses es WHERE es.account_id = " +
         w + ".account_id AND es.status_group = 'DONE')) AS insights_done, (SELECT COUNT(*) " + tasks +
         ") AS insights_total, " + names + " AS entry_names";
}

// The prefixes keep apart columns that share a name, such as the uuids of the work order, user,
// customer and vehicle. worksheetJson reads these aliases by name, so a renamed one must change
// there too. The u_, c_ and v_ columns come from left joins and are all NULL when the work order
// has no such party.
const std::string kSelectColumns =
    "SELECT w.id, w.uuid, w.account_id, w.number, w.status_id, w.board_order, w.po_number, w.user_id, w.customer_id, "
    "w.mech_id, w.due_at, w.archived_at, w.created_at, w.updated_at, "
    "s.name AS s_name, s.color AS s_color, s.status_group AS s_group, "
    "u.uuid AS u_uuid, u.username AS u_username, u.fullname AS u_fullname, u.email AS u_email, "
    "u.profile_url AS u_profile_url, "
    "c.uuid AS c_uuid, c.fullname AS c_fullname, c.mobile AS c_mobile, c.email AS c_email, c.tax_id AS c_tax_id, "
    "a.name AS c_company, "
    "v.uuid AS v_uuid, v.serial_number AS v_serial, v.model_year AS v_year, v.make_name AS v_make, "
    "v.model_name AS v_model, v.license AS v_license";

// The work order's columns with its lines' summary (one work order, a customer's).
const std::string& select(db::Dialect d) {
  // One text per engine, put together on first use and reused by later calls.
  static const std::string sqlite = kSelectColumns + ", " + entrySummary(db::Dialect::sqlite, "w");
  static const std::string postgresql = kSelectColumns + ", " + entrySummary(db::Dialect::postgresql, "w");
  return d == db::Dialect::sqlite ? sqlite : postgresql;
}

// The lines' summary of a page's rows.
const std::string& pageSummary(db::Dialect d) {
  // Here the summary hangs on the alias "p", the rows of the page already picked. It reads p.id
  // and p.account_id, so both columns must stay in kSelectColumns.
  static const std::string sqlite = entrySummary(db::Dialect::sqlite, "p");
  static const std::string postgresql = entrySummary(db::Dialect::postgresql, "p");
  return d == db::Dialect::sqlite ? sqlite : postgresql;
}
// An inner join: a work order whose status row were missing would vanish from the reads. That is
// why deleteStatus refuses a status that any work order, even an archived one, still has.
const std::string kStatusJoin = " JOIN worksheet_statuses s ON s.id = w.status_id";
const std::string kPartiesJoin =
    " LEFT JOIN users u ON u.id = w.user_id"
    " LEFT JOIN customers c ON c.id = w.customer_id LEFT JOIN addresses a ON a.id = c.address_id"
    " LEFT JOIN vehicles v ON v.id = w.mech_id";
const std::string kWhere = " WHERE w.account_id = :account";
// Joined from the strings above, which must stay above it: constants of one source file are
// initialised in the order they are written.
const std::string kFrom = "FROM worksheets w" + kStatusJoin + kPartiesJoin + kWhere;

// Counting the list joins only what its filters read: the status (status, statusGroup, overdue), the
// technician, customer and vehicle (their filters and the search).
std::string countFrom(const db::ListQuery& q) {
  // The left joins match on ids and add no rows, so leaving them out does not change the count. A
  // filter on dueAt or statusId reads only the work order itself and needs no join, while
  // "overdue" needs the status. A new filter in listSpec that reads a joined table must be named
  // here as well, or the count would refer to an alias that is not there.
  bool status = false, parties = false;
  for (const auto& f : q.filters) {
    status = status || f.field == "status" || f.field == "statusGroup" || f.field == "overdue";
    parties = parties || f.field == "technician" || f.field == "customer" || f.field == "mechUuid" || f.field == "search";
  }
  if (parties) return kFrom;
  return "FROM worksheets w" + (status ? kStatusJoin : std::string()) + kWhere;
}

constexpr std::string_view kInsert =
    "INSERT INTO worksheets (uuid, account_id, number, status_id, board_order, po_number, user_id, customer_id, "
    "mech_id, mech_snapshot, due_at, created_at, updated_at) VALUES (:uuid, :account, :number, :status, :order, :po, "
    ":user, :customer, :mech, :snapshot, :due, :now, :now) RETURNING id";
// Number, board position, vehicle snapshot and archive date are left alone here; the last three
// have statements of their own.
constexpr std::string_view kUpdate =
    "UPDATE worksheets SET status_id = :status, po_number = :po, user_id = :user, customer_id = :customer, "
    "mech_id = :mech, due_at = :due, updated_at = :now WHERE id = :id";
constexpr std::string_view kSetSnapshot = "UPDATE worksheets SET mech_snapshot = :snapshot WHERE id = :id";
constexpr std::string_view kSnapshot = "SELECT mech_snapshot FROM worksheets WHERE id = :id";
constexpr std::string_view kSetArchived = "UPDATE worksheets SET archived_at = :at, updated_at = :now WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM worksheets WHERE id = :id";

// An account is not named because a status belongs to a single one. Archived work orders are not
// on the board and do not count.
constexpr std::string_view kEndOfColumn =
    "SELECT MAX(board_order) AS last FROM worksheets WHERE status_id = :status AND archived_at IS NULL";
// The id breaks ties between equal positions, so the order is the same on each call and matches
// kColumn. The work order being moved is left out, and offsets count the others only.
constexpr std::string_view kNeighbours =
    "SELECT id, board_order FROM worksheets WHERE status_id = :status AND archived_at IS NULL AND id <> :id "
    "ORDER BY board_order, id LIMIT 2 OFFSET :from";
constexpr std::string_view kColumn =
    "SELECT id FROM worksheets WHERE status_id = :status AND archived_at IS NULL AND id <> :id ORDER BY board_order, id";
constexpr std::string_view kSetPlace =
    "UPDATE worksheets SET status_id = :status, board_order = :order, updated_at = :now WHERE id = :id";

constexpr std::string_view kSetOrder = "UPDATE worksheets SET board_order = :order WHERE id = :id";

// Several callers may try this at once: the conflict clause makes the later ones do nothing, and
// an existing counter keeps its values.
constexpr std::string_view kEnsureCounter =
    "INSERT INTO worksheet_counters (account_id, start_number, next_number) VALUES (:account, -1, 0) "
    "ON CONFLICT (account_id) DO NOTHING";
// A write on the row takes its lock (PostgreSQL) the same way on both engines; SQLite's write
// transaction already holds the database.
constexpr std::string_view kLockCounter =
    "UPDATE worksheet_counters SET next_number = next_number WHERE account_id = :account";
constexpr std::string_view kCounter = "SELECT start_number, next_number FROM worksheet_counters WHERE account_id = :account";
constexpr std::string_view kSaveCounter =
    "UPDATE worksheet_counters SET start_number = :start, next_number = :next WHERE account_id = :account";
constexpr std::string_view kNumberInUse = "SELECT 1 AS one FROM worksheets WHERE account_id = :account AND number = :n";
// The end of the run of numbers in use that starts at :n.
constexpr std::string_view kFirstFreeAfter =
    "SELECT MIN(w.number) + 1 AS n FROM worksheets w WHERE w.account_id = :account AND w.number >= :n "
    "AND NOT EXISTS (SELECT 1 FROM worksheets x WHERE x.account_id = w.account_id AND x.number = w.number + 1)";

constexpr std::string_view kMember =
    "SELECT id FROM users WHERE account_id = :account AND uuid = :uuid AND deleted_at IS NULL";
constexpr std::string_view kCount = "SELECT COUNT(*) AS n FROM worksheets WHERE account_id = :account";
constexpr std::string_view kCustomerHasAny =
    "SELECT 1 AS one FROM worksheets WHERE account_id = :account AND customer_id = :customer LIMIT 1";
constexpr std::string_view kVehicleHasOpen =
    "SELECT 1 AS one FROM worksheets WHERE account_id = :account AND mech_id = :mech AND archived_at IS NULL LIMIT 1";

// Placeholders shared by kInsert and kUpdate; each caller adds the ones its own statement needs
// besides.
db::Params fieldParams(const WorksheetFields& f) {
  return {{"status", f.statusId}, {"po", f.poNumber}, {"user", f.userId},
          {"customer", f.customerId}, {"mech", f.mechId}, {"due", f.dueAt}};
}

// The condition's yes or no, negated by IS_NOT; anything else is refused.
bool isTrue(const db::Condition& cond) {
  const auto v = lower(cond.text());
  if (v != "true" && v != "1" && v != "false" && v != "0")
    invalid(cond.field, "ERR_" + codePath(cond.field) + "_INVALID_TYPE_BOOLEAN");
  // IS_NOT with "false" gives true, IS_NOT with "true" gives false.
  const bool negated = cond.op == db::Op::IS_NOT || cond.op == db::Op::NOT_EQUALS;
  return (v == "true" || v == "1") != negated;
}

// Archived work orders are left out unless archived IS true, which shows them with the others.
void archivedFilter(const db::Condition& cond, db::SqlFilter& out) {
  // A true condition adds nothing to the query, so open and archived work orders both pass.
  if (!isTrue(cond)) out.add("w.archived_at IS NULL");
}

// Due before now and not done.
void overdueFilter(const db::Condition& cond, db::SqlFilter& out) {
  // The IS NOT NULL test matters for the negated form. Without a due date the bracket is then
  // false and NOT makes it true, so such work orders are listed as not overdue. With the
  // comparison alone the result could be NULL, and they would appear in neither list.
  const std::string overdue =
      "(w.due_at IS NOT NULL AND w.due_at < " + out.bind(db::Value(nowMs())) + " AND s.status_group <> 'DONE')";
  out.add(isTrue(cond) ? overdue : "NOT " + overdue);
}

// The number ("42" or "#42"), or the reference, customer, company, plate, VIN, make or model containing
// the text.
void searchFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto typed = cond.text();
  const std::string text(trim(typed));
  // A search of blanks only sets no condition instead of matching on nothing.
  if (text.empty()) return;
  auto any = out.containsAny({"w.po_number", "c.fullname", "a.name", "v.license", "v.serial_number", "v.make_name",
                              "v.model_name"},
                             text);
  // The '#' is dropped for the number only: "#42" finds number 42, while the other columns are
  // still searched for "#42" as typed. The limit of 15 digits keeps std::stoll from overflowing;
  // longer digits, such as a long serial number, are searched as text only.
  const auto digits = text.front() == '#' ? text.substr(1) : text;
  if (!digits.empty() && digits.size() < 16 && digits.find_first_not_of("0123456789") == std::string::npos)
    any = "(" + any + " OR w.number = " + out.bind(db::Value(std::stoll(digits))) + ")";
  out.add(any);
}

}  // namespace

const db::ListSpec& listSpec() {
  // Built once and shared by later calls, so it must hold nothing that belongs to a request or an
  // account.
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    // The last three have no column and carry a function that writes their condition. The names
    // are those that countFrom compares, so renaming a filter here means renaming it there.
    s.filters = {{"status", "s.name", db::Kind::text},
                 {"statusId", "w.status_id", db::Kind::integer},
                 {"statusGroup", "s.status_group", db::Kind::text},
                 {"technician", "u.uuid", db::Kind::uuid},
                 {"customer", "c.uuid", db::Kind::uuid},
                 {"mechUuid", "v.uuid", db::Kind::uuid},
                 {"worksheetId", "w.number", db::Kind::integer},
                 {"dueAt", "w.due_at", db::Kind::instant},
                 {"createdAt", "w.created_at", db::Kind::instant},
                 {"updatedAt", "w.updated_at", db::Kind::instant},
                 {"overdue", "", db::Kind::boolean, overdueFilter},
                 {"archived", "", db::Kind::boolean, archivedFilter},
                 {"search", "", db::Kind::text, searchFilter}};
    s.sorts = {{"worksheetId", "w.number"},
               {"userId", "LOWER(COALESCE(u.fullname, u.username))"},
               {"technician", "LOWER(COALESCE(u.fullname, u.username))"},
               {"statusId", "CASE s.status_group WHEN 'TODO' THEN 0 WHEN 'IN_PROGRESS' THEN 1 ELSE 2 END * 1000000 + s.sort_order"},
               {"order", "w.board_order"},
               {"dueAt", "w.due_at"},
               {"createdAt", "w.created_at"},
               {"updatedAt", "w.updated_at"}};
    // Sorts by technician and due date are absent because a work order may have neither, and their
    // value is then NULL.
    s.notNullSorts = {"worksheetId", "statusId", "order", "createdAt", "updatedAt"};
    s.defaultSort = "w.number DESC";
    // Equal sort values, such as the same due date, would otherwise have no fixed order between
    // pages.
    s.tieBreak = "w.id";
    return s;
  }();
  return spec;
}

// A uuid from another account gives nullopt, just like an unknown one. The functions below that
// take only an id rely on the caller having found the work order here first.
std::optional<db::Row> byUuid(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return c.queryOne(select(c.dialect()) + " " + kFrom + " AND w.uuid = :uuid", {{"account", accountId}, {"uuid", uuid}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const std::string& uuid, std::int64_t number,
                    std::int64_t boardOrder, const WorksheetFields& f, const std::optional<std::string>& mechSnapshot) {
  auto p = fieldParams(f);
  // Creation and update time come from the same :now value, so a new work order has them equal.
  p.insert(p.end(), {{"uuid", uuid}, {"account", accountId}, {"number", number}, {"order", boardOrder},
                     {"snapshot", mechSnapshot}, {"now", nowMs()}});
  return c.insert(kInsert, p);
}

void update(db::Conn& c, std::int64_t id, const WorksheetFields& f) {
  auto p = fieldParams(f);
  p.insert(p.end(), {{"now", nowMs()}, {"id", id}});
  c.exec(kUpdate, p);
}

// Replaces the stored snapshot without touching updated_at; nullopt clears it.
void setMechSnapshot(db::Conn& c, std::int64_t id, const std::optional<std::string>& snapshot) {
  c.exec(kSetSnapshot, {{"snapshot", snapshot}, {"id", id}});
}

// Gives nullopt both for an unknown id and for a work order without a snapshot, so a caller that
// must tell them apart looks the work order up first.
std::optional<std::string> mechSnapshot(db::Conn& c, std::int64_t id) {
  const auto r = c.queryOne(kSnapshot, {{"id", id}});
  return r ? r->optText("mech_snapshot") : std::nullopt;
}

// A time archives the work order and nullopt brings it back; updated_at changes in both cases.
void setArchived(db::Conn& c, std::int64_t id, std::optional<std::int64_t> at) {
  c.exec(kSetArchived, {{"at", at}, {"now", nowMs()}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

std::int64_t endOfColumn(db::Conn& c, std::int64_t statusId) {
  const auto r = c.queryOne(kEndOfColumn, {{"status", statusId}});
  // MAX over an empty column still returns a row, holding NULL, which becomes 0 here.
  return r ? r->optInteger("last").value_or(0) : 0;
}

// Returns up to two work orders as pairs of id and position, starting after the first `from` of
// the column. With positions 10, 20, 30 and `from` 1 they are those at 20 and 30. Fewer than two
// come back near the end, and none past it.
std::vector<std::pair<std::int64_t, std::int64_t>> neighbours(db::Conn& c, std::int64_t statusId, std::int64_t exceptId,
                                                              std::int64_t from) {
  std::vector<std::pair<std::int64_t, std::int64_t>> out;
  for (const auto& r : c.query(kNeighbours, {{"status", statusId}, {"id", exceptId}, {"from", from}}))
    out.emplace_back(r.integer("id"), r.integer("board_order"));
  return out;
}

std::vector<std::int64_t> column(db::Conn& c, std::int64_t statusId, std::int64_t exceptId) {
  std::vector<std::int64_t> out;
  for (const auto& r : c.query(kColumn, {{"status", statusId}, {"id", exceptId}})) out.push_back(r.integer("id"));
  return out;
}

// Status and position change together, so a work order is never seen in a new column with its old
// position.
void setPlace(db::Conn& c, std::int64_t id, std::int64_t statusId, std::int64_t boardOrder) {
  c.exec(kSetPlace, {{"status", statusId}, {"order", boardOrder}, {"now", nowMs()}, {"id", id}});
}

// Sets the position alone: status and updated_at stay, so a work order that is merely renumbered
// does not look edited.
void setOrder(db::Conn& c, std::int64_t id, std::int64_t boardOrder) {
  c.exec(kSetOrder, {{"order", boardOrder}, {"id", id}});
}

// The order of the three statements matters. The first makes sure a row exists, the second locks
// it, and only then are the values read, so two creations cannot read the same next number. The
// lock lasts until the transaction ends, so the call and saveCounter must share one. A new counter
// reads as start -1, next 0.
Counter lockCounter(db::Conn& c, std::int64_t accountId) {
  c.exec(kEnsureCounter, {{"account", accountId}});
  c.exec(kLockCounter, {{"account", accountId}});
  const auto r = c.queryOne(kCounter, {{"account", accountId}});
  // The row needs no check, as the first statement has made sure of it.
  return {r->integer("start_number"), r->integer("next_number")};
}

void saveCounter(db::Conn& c, std::int64_t accountId, const Counter& counter) {
  c.exec(kSaveCounter, {{"start", counter.start}, {"next", counter.next}, {"account", accountId}});
}

bool numberInUse(db::Conn& c, std::int64_t accountId, std::int64_t number) {
  return c.queryOne(kNumberInUse, {{"account", accountId}, {"n", number}}).has_value();
}

// Looks for numbers whose successor is free and takes the lowest. With 5, 6, 7 and 9 in use,
// starting from 5 gives 8. `from` must itself be in use, which numberInUse tells: starting from 3
// in the same account would also give 8 and pass over the free 3, and with no number at or above
// `from` the query yields NULL.
std::int64_t firstFreeAfter(db::Conn& c, std::int64_t accountId, std::int64_t from) {
  return c.queryOne(kFirstFreeAfter, {{"account", accountId}, {"n", from}})->integer("n");
}

// Deleted users and members of other accounts give nullopt, so a work order cannot newly be
// assigned to them through this look-up.
std::optional<std::int64_t> memberId(db::Conn& c, std::int64_t accountId, const std::string& userUuid) {
  const auto r = c.queryOne(kMember, {{"account", accountId}, {"uuid", userUuid}});
  return r ? std::optional(r->integer("id")) : std::nullopt;
}

json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  // The list as it opens (open work orders, nothing else asked) has its total kept by the database.
  const bool plain = q.filters.size() == 1 && q.filters[0].field == "archived" && !isTrue(q.filters[0]);
  // The rows are read without the lines' summary, which is passed separately for the chosen page.
  // The kept total is used only for the plain list; any further filter makes it wrong, and nullopt
  // is passed instead.
  return db::pagedList(c, kSelectColumns, kFrom, {{"account", accountId}}, q, listSpec(),
                       [](const db::Row& r) { return json::value(worksheetJson(r, true)); }, countFrom(q),
                       pageSummary(c.dialect()), plain ? db::keptTotal(c, accountId, "worksheets") : std::nullopt);
}

std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
  return c.query(select(c.dialect()) + " " + kFrom + " AND w.customer_id = :customer ORDER BY w.number DESC, w.id",
                 {{"account", accountId}, {"customer", customerId}});
}

json::array search(db::Conn& c, std::int64_t accountId, const std::string& text, int limit) {
  db::ListQuery q;
  q.limit = limit;
  q.filters.push_back({"search", db::Op::CONTAINS, {text}});
  // Archived work orders are to be found as well, and "true" makes archivedFilter add no
  // condition.
  q.filters.push_back({"archived", db::Op::IS, {"true"}});
  // These rows carry no lines' summary, so worksheetJson, which reads the insights columns, cannot
  // be used on them; a small object is built instead.
  return db::listItems(c, kSelectColumns, kFrom, {{"account", accountId}}, q, listSpec(), [](const db::Row& r) {
    const auto makeModel = r.optText("v_make").value_or("") + " " + r.optText("v_model").value_or("");
    // Trimming removes the joining space when the make or the model is missing.
    const std::string vehicle(trim(makeModel));
    return json::value(json::object{{"uuid", r.text("uuid")},
                                    {"worksheetId", r.integer("number")},
                                    {"poNumber", orNull(r.optText("po_number"))},
                                    {"fullname", orNull(r.optText("c_fullname"))},
                                    {"vehicle", vehicle},
                                    {"status", r.text("s_name")}});
  });
}

std::int64_t count(db::Conn& c, std::int64_t accountId) {
  return c.queryOne(kCount, {{"account", accountId}})->integer("n");
}

// Counts archived work orders too, unlike vehicleHasOpen below.
bool customerHasAny(db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
  return c.queryOne(kCustomerHasAny, {{"account", accountId}, {"customer", customerId}}).has_value();
}

bool vehicleHasOpen(db::Conn& c, std::int64_t accountId, std::int64_t vehicleId) {
  return c.queryOne(kVehicleHasOpen, {{"account", accountId}, {"mech", vehicleId}}).has_value();
}

}  // namespace fx::workorders::worksheet_sql

namespace fx::workorders {

// Needs a row with the lines' summary, as from byUuid, ofCustomer or page, because the insights
// are read even when withEntries is false. A missing party becomes null as a whole, judged by its
// joined uuid. Times are stored as integers and leave as ISO text in UTC.
json::object worksheetJson(const db::Row& r, bool withEntries) {
  auto optInt = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(r.integer(col)); };
  auto optTime = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(isoUtc(r.integer(col))); };
  json::value customer = nullptr;
  if (!r.isNull("c_uuid"))
    customer = json::object{{"id", r.integer("customer_id")},           {"uuid", r.text("c_uuid")},
                            {"fullname", r.text("c_fullname")},         {"mobile", r.text("c_mobile")},
                            {"email", orNull(r.optText("c_email"))},   {"taxId", orNull(r.optText("c_tax_id"))},
                            {"address", json::object{{"name", r.optText("c_company").value_or("")}}}};
  json::value mech = nullptr;
  if (!r.isNull("v_uuid")) {
    json::value model = nullptr;
    // The model is null only when make and model are both missing; with one of them the other is
    // null inside the object.
    if (!r.isNull("v_make") || !r.isNull("v_model"))
      model = json::object{{"name", orNull(r.optText("v_model"))}, {"make", json::object{{"name", orNull(r.optText("v_make"))}}}};
    // The customer given here is the one on the work order, not one looked up from the vehicle.
    mech = json::object{{"id", r.integer("mech_id")},
                        {"uuid", r.text("v_uuid")},
                        {"serialNumber", orNull(r.optText("v_serial"))},
                        {"modelYear", optInt("v_year")},
                        {"model", model},
                        {"metric", json::object{{"license", orNull(r.optText("v_license"))}}},
                        {"customer", customer}};
  }
  json::value technician = nullptr;
  if (!r.isNull("u_uuid"))
    technician = json::object{{"id", r.integer("user_id")},
                              {"uuid", r.text("u_uuid")},
                              {"username", r.text("u_username")},
                              {"fullname", orNull(r.optText("u_fullname"))},
                              {"email", orNull(r.optText("u_email"))},
                              {"profileUrl", orNull(r.optText("u_profile_url"))}};
  json::object o{
      {"id", r.integer("id")},
      {"uuid", r.text("uuid")},
      {"accountId", r.integer("account_id")},
      {"worksheetId", r.integer("number")},
      {"statusId", r.integer("status_id")},
      {"status", json::object{{"id", r.integer("status_id")}, {"name", r.text("s_name")},
                              {"color", r.text("s_color")}, {"group", r.text("s_group")}}},
      {"order", r.integer("board_order")},
      {"poNumber", orNull(r.optText("po_number"))},
      {"userId", optInt("user_id")},
      {"technician", technician},
      {"mechId", optInt("mech_id")},
      {"mech", mech},
      {"customer", customer},
      {"dueAt", optTime("due_at")},
      {"archivedAt", optTime("archived_at")},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
      {"insights", json::object{{"DONE", r.integer("insights_done")}, {"total", r.integer("insights_total")}}},
  };
  if (withEntries) {
    // Names of the lines, as [{name, content}] text from the list query.
    auto entries = r.isNull("entry_names") ? json::value(json::array{}) : parseOr(r.text("entry_names"), json::array{});
    // Text that does not parse, or parses to something other than an array, becomes an empty
    // array, so the answer's entries are an array in each case.
    o["entries"] = entries.is_array() ? std::move(entries) : json::value(json::array{});
  }
  return o;
}

}  // namespace fx::workorders
