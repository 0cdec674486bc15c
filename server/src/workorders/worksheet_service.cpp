/*
 * Creates, reads, changes, moves, archives and deletes the work orders of a workspace and answers
 * in JSON. A change checks the caller's role, then runs in one transaction: references in the body
 * are resolved to ids, rows are written, and the answer is read back over the same connection.
 * Customers and vehicles described in the body are made in that transaction too, so a later
 * failure leaves none of them behind. Numbers come from a counter row that stays locked until
 * commit, and board positions from the gaps between neighbouring cards.
 */
#include "workorders/worksheet_service.h"

#include "core/error.h"
#include "core/ids.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"
#include "customers/customer_service.h"
#include "customers/vehicle_service.h"
#include "workorders/deletion_listeners.h"
#include "workorders/entries.h"
#include "workorders/statuses.h"
#include "workorders/worksheet_repository.h"
#include "workspace/accounts.h"

namespace fx::workorders {
namespace {

// The lookup is by workspace and uuid together, so a work order of another workspace counts as not
// found. The dereference relies on notFound leaving by exception.
db::Row found(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  auto r = worksheet_sql::byUuid(c, accountId, uuid);
  if (!r) notFound("ERR_WORKSHEET_NOT_FOUND");
  return *r;
}

// Replaces the vehicle and customer of the row's own JSON with their full current records. Reading
// over the caller's connection lets a change answer with what it has just written, before the
// commit.
json::object worksheetOn(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  const auto row = found(c, accountId, uuid);
  auto out = worksheetJson(row, false);
  if (const auto mech = row.optText("v_uuid")) out["mech"] = customers::getVehicle(c, accountId, *mech);
  if (const auto customer = row.optText("c_uuid")) out["customer"] = customers::getCustomer(c, accountId, *customer);
  return out;
}

// Objects are searched to any depth, so {"a": {"b": " "}} is blank. Arrays are blank only when
// they have no elements, and numbers and booleans never are: 0 and false count as filled in.
bool blank(const json::value* v) {
  if (!v || v->is_null()) return true;
  if (v->is_string()) return trim(std::string_view(v->get_string())).empty();
  if (v->is_array()) return v->as_array().empty();
  if (v->is_object()) {
    for (const auto& [k, inner] : v->as_object())
      if (!blank(&inner)) return false;
    return true;
  }
  return false;
}

// The uuid a reference carries: {uuid: ...} or the uuid itself. A malformed one names no record here.
std::optional<std::string> uuidOf(const json::value& v) {
  const json::value* u = v.is_object() ? v.as_object().if_contains("uuid") : &v;
  // A missing uuid makes u a null pointer, which blank() accepts, so this test has to come before
  // is_string(). Null, blank and non-string values all mean "no reference" rather than an error.
  if (blank(u) || !u->is_string()) return std::nullopt;
  const std::string text(u->get_string());
  if (!isUuid(text)) notFound();
  return lower(text);
}

// A customer or vehicle record sent without uuid says something when one of these is filled in (the
// interface sends an empty record when none was chosen).
bool describesCustomer(const json::object& o) {
  for (const char* k : {"fullname", "mobile", "email"})
    if (!blank(o.if_contains(k))) return true;
  return false;
}
bool describesVehicle(const json::object& o) {
  for (const char* k : {"serialNumber", "model", "modelYear", "metric"})
    if (!blank(o.if_contains(k))) return true;
  // The entries of fieldValues count by their value alone; a list of entries with blank values
  // still describes nothing.
  if (const auto* values = o.if_contains("fieldValues"); values && values->is_array())
    for (const auto& v : values->as_array())
      if (v.is_object() && !blank(v.as_object().if_contains("value"))) return true;
  return false;
}

// The scalar fields of a body, read before anything is looked up.
struct Scalars {
  std::optional<std::int64_t> statusId;
  std::optional<std::string> poNumber;
  // These tell an update which fields the body carries. An empty optional alone could mean either
  // "leave it" or "clear it".
  bool hasPoNumber = false, hasDueAt = false, hasArchivedAt = false;
  std::optional<std::int64_t> dueAt, archivedAt;
};

// Accepts a number or an ISO date string. Blank input gives an empty result without an error,
// which is how a date gets cleared; other input is recorded on the reader and reported by its
// check().
std::optional<std::int64_t> instant(BodyReader& in, std::string_view field) {
  const auto* v = in.raw(field);
  if (blank(v)) return std::nullopt;
  if (v->is_number()) return asInt64(*v);
  const auto ms = v->is_string() ? parseIso(std::string(v->get_string())) : std::nullopt;
  if (!ms) in.fail(field, "ERR_" + codePath(field) + "_INVALID_TYPE_DATE");
  return ms;
}

// The status is required only when creating. Errors are gathered on the reader, so check() must
// run before the values are used.
Scalars readScalars(const json::value& body, bool creating) {
  BodyReader in(body);
  Scalars s;
  s.statusId = in.integer("statusId", {.required = creating});
  s.hasPoNumber = in.has("poNumber");
  if (auto po = in.text("poNumber", {.max = 100}); po && !po->empty()) s.poNumber = po;
  s.hasDueAt = in.has("dueAt");
  s.dueAt = instant(in, "dueAt");
  s.hasArchivedAt = in.has("archivedAt");
  s.archivedAt = instant(in, "archivedAt");
  in.check();
  return s;
}

// Customer, vehicle and technician of the body over the current ones: a reference by uuid, a new
// record without uuid (made here, inside the caller's transaction), null for none; absent keeps it.
struct Parties {
  std::optional<std::int64_t> customerId, mechId, userId;
  std::optional<std::string> snapshot;  // set when the vehicle changed
  // True together with an empty snapshot means the vehicle was taken off, so the stored snapshot
  // has to be cleared as well.
  bool mechChanged = false;
};

// The customer is resolved before the vehicle because a vehicle made here needs its owner's uuid.
// The vehicle then has the last word: its owner becomes the work order's customer.
Parties resolveParties(db::Conn& c, std::int64_t accountId, const json::object& body, Parties current) {
  Parties out = current;
  std::optional<std::string> customerUuid;
  if (const auto* v = body.if_contains("customer")) {
    out.customerId = std::nullopt;
    if (const auto uuid = uuidOf(*v)) {
      out.customerId = customers::customerId(c, accountId, *uuid);
      customerUuid = uuid;
    } else if (v->is_object() && describesCustomer(v->as_object())) {
      const auto made = customers::createCustomer(c, accountId, *v);
      out.customerId = made.at("id").as_int64();
      customerUuid = std::string(made.at("uuid").as_string());
    }
  }
  if (const auto* v = body.if_contains("mech")) {
    std::optional<json::object> vehicle;
    if (const auto uuid = uuidOf(*v)) {
      vehicle = customers::getVehicle(c, accountId, *uuid);
    } else if (v->is_object() && describesVehicle(v->as_object())) {
      json::object record = v->as_object();
      // The new record must not carry an identity or field definitions from the client, so these
      // go before it is handed to createVehicle.
      record.erase("fields");
      record.erase("uuid");
      record.erase("id");
      // The owner is the customer resolved above, even over a customerUuid in the record. Failing
      // that, the record's own customerUuid counts, then its nested customer; with none of them
      // the vehicle is refused.
      if (customerUuid) record["customerUuid"] = *customerUuid;
      else if (const auto* owner = record.if_contains("customer"); owner && !record.contains("customerUuid"))
        if (const auto uuid = uuidOf(*owner)) record["customerUuid"] = *uuid;
      if (!record.contains("customerUuid")) invalid("customer", "ERR_CUSTOMER_REQUIRED");
      vehicle = customers::createVehicle(c, accountId, json::object{{"mech", record}});
    }
    const auto mechId = vehicle ? std::optional(vehicle->at("id").as_int64()) : std::nullopt;
    if (vehicle) {
      const auto& owner = vehicle->at("customer");
      const auto ownerId = owner.is_object() ? asInt64(owner.at("id")) : std::nullopt;
      // Applies only when the body itself names a customer. If it sends just a vehicle, the
      // customer silently follows that vehicle's owner; a null customer beside a vehicle is
      // replaced by the owner too.
      if (body.contains("customer") && out.customerId && ownerId != out.customerId) invalid("mech", "ERR_MECH_CUSTOMER_MISMATCH");
      out.customerId = ownerId;
    }
    out.mechChanged = mechId != current.mechId;
    out.mechId = mechId;
    // Sending the vehicle the work order already has leaves mechChanged false, so the snapshot
    // taken when it was first set survives later edits of the vehicle.
    if (out.mechChanged && vehicle) out.snapshot = json::serialize(*vehicle);
  }
  if (const auto* v = body.if_contains("technician")) {
    out.userId = std::nullopt;
    if (const auto uuid = uuidOf(*v)) {
      out.userId = worksheet_sql::memberId(c, accountId, *uuid);
      if (!out.userId) notFound("ERR_USER_NOT_FOUND");
    }
  }
  return out;
}

// Gives a body that is not an object the shape of an empty one, so resolveParties keeps the
// current parties. The static object keeps the returned reference valid.
const json::object& objectOf(const json::value& body) {
  static const json::object none;
  return body.is_object() ? body.as_object() : none;
}

// A missing, non-integer or negative preference falls back to 1; 0 is a valid start.
std::int64_t startNumber(db::Conn& c, std::int64_t accountId) {
  const auto prefs = workspace::accountJson(c, accountId).at("preferences").as_object();
  const auto* v = prefs.if_contains("worksheetStartNumber");
  const auto n = v ? asInt64(*v) : std::nullopt;
  return n && *n >= 0 ? *n : 1;
}

// The next number of the workspace's sequence, under the counter's lock until the caller commits: a new
// start number begins a new sequence there; numbers in use are skipped.
std::int64_t nextNumber(db::Conn& c, std::int64_t accountId) {
  auto counter = worksheet_sql::lockCounter(c, accountId);
  // A default counter has start -1, which startNumber never returns, so it always begins at the
  // preference. With start 100 and numbers 100 and 101 in use, this sets next to 100, the skip
  // below finds 102, and 103 is saved for the next call.
  if (const auto start = startNumber(c, accountId); counter.start != start) counter = {start, start};
  if (worksheet_sql::numberInUse(c, accountId, counter.next))
    counter.next = worksheet_sql::firstFreeAfter(c, accountId, counter.next);
  const auto number = counter.next++;
  worksheet_sql::saveCounter(c, accountId, counter);
  return number;
}

// Puts the card at `position` of the status's column (0 first; the end when past it). Orders are
// sparse: the card takes the middle of the gap between its new neighbours, and only when no gap is
// left is the column renumbered.
void place(db::Conn& c, const db::Row& card, std::int64_t statusId, std::int64_t position) {
  using worksheet_sql::kOrderGap;
  const auto id = card.integer("id");
  // Positions are counted without the moved card. In a column A, B, C, moving A to position 1
  // reads B and C, and A lands between them. For position 0 the first row read is the card that
  // will follow.
  const auto near = worksheet_sql::neighbours(c, statusId, id, position > 0 ? position - 1 : 0);
  std::optional<std::int64_t> prev, next;
  const auto current = card.integer("board_order");
  const bool sameColumn = card.integer("status_id") == statusId;
  if (position > 0) {
    if (!near.empty()) prev = near[0].second;
    if (near.size() > 1) next = near[1].second;
    if (near.empty()) {  // past the end
      prev = worksheet_sql::endOfColumn(c, statusId);
      if (sameColumn && *prev == current) return;  // the last card already
    }
  } else if (!near.empty()) {
    next = near[0].second;
  }
  // A missing neighbour is replaced by a bound two gaps away, so the middle lies one full gap from
  // the existing card. An empty column gives 0 and 2048, hence 1024; before a first card at 1024
  // the bounds are -1024 and 1024, hence 0.
  const auto lo = prev ? *prev : (next ? *next - 2 * kOrderGap : 0);
  const auto hi = next ? *next : lo + 2 * kOrderGap;
  // The card already lies between these neighbours, so nothing is written and the work order does
  // not count as changed.
  if (sameColumn && lo < current && current < hi) return;
  // A difference of 2 is the least that leaves an integer strictly between. Neighbours at 1024 and
  // 2048 give 1536; neighbours at 5 and 6 leave no room and fall through to renumbering.
  if (hi - lo >= 2) return worksheet_sql::setPlace(c, id, statusId, lo + (hi - lo) / 2);
  auto ids = worksheet_sql::column(c, statusId, id);
  // A position past the end is cut to the column's size, so the insertion stays in range. This
  // needs a position that is not negative, which moveWorksheet ensures.
  const auto at = std::min<std::size_t>(static_cast<std::size_t>(position), ids.size());
  ids.insert(ids.begin() + static_cast<std::ptrdiff_t>(at), id);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    const auto order = static_cast<std::int64_t>(i + 1) * kOrderGap;
    // Only the moved card goes through setPlace; the others merely get new orders 1024, 2048, 3072
    // and so on, which must not count as changes of their work orders.
    if (ids[i] == id) worksheet_sql::setPlace(c, id, statusId, order);
    else worksheet_sql::setOrder(c, ids[i], order);
  }
}

void toEndOfColumn(db::Conn& c, std::int64_t id, std::int64_t statusId) {
  worksheet_sql::setPlace(c, id, statusId, worksheet_sql::endOfColumn(c, statusId) + worksheet_sql::kOrderGap);
}

// Only a work order whose status belongs to the DONE group can be archived. Archiving one again
// succeeds and keeps the first time.
void archive(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  const auto row = found(c, accountId, uuid);
  if (row.text("s_group") != "DONE") conflict("ERR_WORKSHEET_NOT_COMPLETED");
  if (row.isNull("archived_at")) worksheet_sql::setArchived(c, row.integer("id"), nowMs());
}

}  // namespace

// Every function here that writes through a db::Database calls this before it opens a transaction;
// the reading ones do not.
void mayChange(const Principal& p) {
  if (rank(p.role) < rank(Role::EMPLOYEE)) forbidden("ERR_FORBIDDEN");
}

json::object getWorksheet(db::Database& db, const Principal& p, const std::string& uuid) {
  auto c = db.lease();
  return worksheetOn(c, p.accountId, uuid);
}

json::object createWorksheet(db::Database& db, const Principal& p, const json::value& body) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) { return createWorksheet(c, p.accountId, body); });
}

// Works inside the caller's transaction, which must stay open until the number and the row are
// committed together. The role check is made in the overload above, not here.
json::object createWorksheet(db::Conn& c, std::int64_t accountId, const json::value& body) {
  const auto in = readScalars(body, true);
  WorksheetFields f;
  f.statusId = worksheetStatus(c, accountId, *in.statusId).integer("id");
  f.poNumber = in.poNumber;
  f.dueAt = in.dueAt;
  // There are no current parties, so any vehicle counts as changed and its snapshot is stored with
  // the insert.
  const auto parties = resolveParties(c, accountId, objectOf(body), {});
  f.customerId = parties.customerId;
  f.mechId = parties.mechId;
  f.userId = parties.userId;
  const auto uuid = newUuid();
  // Taken after the references are resolved: the counter stays locked until commit, and other
  // creations in the workspace wait for it.
  const auto number = nextNumber(c, accountId);
  const auto order = worksheet_sql::endOfColumn(c, f.statusId) + worksheet_sql::kOrderGap;
  worksheet_sql::insert(c, accountId, uuid, number, order, f, parties.snapshot);
  return worksheetOn(c, accountId, uuid);
}

json::object updateWorksheet(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body) {
  mayChange(p);
  const auto in = readScalars(body, false);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, p.accountId, uuid);
    const auto id = row.integer("id");
    // Starts from the stored values, so fields absent from the body are written back unchanged.
    WorksheetFields f{row.integer("status_id"), row.optText("po_number"), row.optInteger("user_id"),
                      row.optInteger("customer_id"), row.optInteger("mech_id"), row.optInteger("due_at")};
    if (in.statusId) f.statusId = worksheetStatus(c, p.accountId, *in.statusId).integer("id");
    if (in.hasPoNumber) f.poNumber = in.poNumber;
    if (in.hasDueAt) f.dueAt = in.dueAt;
    const auto parties =
        resolveParties(c, p.accountId, objectOf(body), {f.customerId, f.mechId, f.userId, std::nullopt, false});
    f.customerId = parties.customerId;
    f.mechId = parties.mechId;
    f.userId = parties.userId;
    worksheet_sql::update(c, id, f);
    if (parties.mechChanged) worksheet_sql::setMechSnapshot(c, id, parties.snapshot);
    // Compared with the row as read before the update. A card that changes column goes to its end,
    // because its old order means nothing among the new neighbours.
    if (f.statusId != row.integer("status_id")) toEndOfColumn(c, id, f.statusId);
    // archive() reads the row again after the new status is written, so one body may both complete
    // and archive a work order. The instant sent only asks for archiving; the time stored is the
    // current one.
    if (in.hasArchivedAt && in.archivedAt && row.isNull("archived_at")) archive(c, p.accountId, uuid);
    if (in.hasArchivedAt && !in.archivedAt && !row.isNull("archived_at")) worksheet_sql::setArchived(c, id, std::nullopt);
    return worksheetOn(c, p.accountId, uuid);
  });
}

json::object moveWorksheet(db::Database& db, const Principal& p, const std::string& uuid, const json::value& body) {
  mayChange(p);
  BodyReader in(body);
  const auto statusId = in.integer("statusId");
  const auto order = in.integer("order", {.min = 0, .max = 10'000'000});
  in.check();
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, p.accountId, uuid);
    const auto target = statusId ? worksheetStatus(c, p.accountId, *statusId).integer("id") : row.integer("status_id");
    // With an order but no status the card moves inside its own column; with a status alone it
    // goes to the end of that column, and with neither, or the same status, nothing is written.
    if (order) place(c, row, target, *order);
    else if (target != row.integer("status_id")) toEndOfColumn(c, row.integer("id"), target);
    return worksheetOn(c, p.accountId, uuid);
  });
}

void deleteWorksheet(db::Database& db, const Principal& p, const std::string& uuid) {
  mayChange(p);
  db::inTransaction(db, [&](db::Conn& c) {
    const auto row = found(c, p.accountId, uuid);
    // The lines go before the work order they belong to, in the same transaction, so a failure in
    // either step keeps both.
    deleteWorksheetLines(c, p, row.integer("id"));
    worksheet_sql::remove(c, row.integer("id"));
    return 0;
  });
  // Called after the transaction has returned, so a deletion that fails is never announced to the
  // listeners.
  worksheetDeleted(p.accountUuid, uuid);
}

std::int64_t worksheetId(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return found(c, accountId, uuid).integer("id");
}

json::object archiveWorksheet(db::Database& db, const Principal& p, const std::string& uuid) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    archive(c, p.accountId, uuid);
    return worksheetOn(c, p.accountId, uuid);
  });
}

// Unlike archiving, this has no condition on the status.
json::object unarchiveWorksheet(db::Database& db, const Principal& p, const std::string& uuid) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    worksheet_sql::setArchived(c, found(c, p.accountId, uuid).integer("id"), std::nullopt);
    return worksheetOn(c, p.accountId, uuid);
  });
}

json::object worksheetPage(db::Database& db, const Principal& p, const Query& query) {
  auto q = db::parseListQuery(query, worksheet_sql::listSpec());
  const bool archivedAsked =
      std::any_of(q.filters.begin(), q.filters.end(), [](const db::Condition& f) { return f.field == "archived"; });
  // The list hides archived work orders unless the query has a filter on that field, whatever its
  // value.
  if (!archivedAsked) q.filters.push_back({"archived", db::Op::IS, {"false"}});
  auto c = db.lease();
  return worksheet_sql::page(c, p.accountId, q);
}

json::object customerWorksheets(db::Database& db, const Principal& p, const std::string& customerUuid) {
  auto c = db.lease();
  json::array list;
  for (const auto& r : worksheet_sql::ofCustomer(c, p.accountId, customers::customerId(c, p.accountId, customerUuid)))
    list.push_back(worksheetJson(r, true));
  return json::object{{"list", std::move(list)}};
}

// Answers with the vehicle as it was when set on the work order, whereas getWorksheet shows its
// current record. The result is null when nothing is stored or the stored text does not parse.
json::object mechSnapshot(db::Database& db, const Principal& p, const std::string& uuid) {
  auto c = db.lease();
  const auto snapshot = worksheet_sql::mechSnapshot(c, found(c, p.accountId, uuid).integer("id"));
  return json::object{{"mechSnapshot", snapshot ? parseOr(*snapshot, nullptr) : json::value(nullptr)}};
}

}  // namespace fx::workorders
