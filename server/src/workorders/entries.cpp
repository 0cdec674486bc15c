/*
 * Keeps the lines of work orders, invoices and vehicles in step with their status, price record
 * and the stock they take. A change reads the body over the line's fields, checks status and
 * catalogue item, settles the price, writes the row, and only then reconciles stock and reads the
 * line back for the answer. Functions taking a Database open their own lease or transaction, while
 * those taking a Conn join the caller's, so a line and its stock movement are written in the same
 * transaction. Later stock changes start from the amount stored as taken, not from the line's
 * former quantity.
 */
#include "workorders/entries.h"

#include "catalogue/price.h"
#include "catalogue/product_service.h"
#include "catalogue/service_catalogue.h"
#include "catalogue/stock.h"
#include "core/error.h"
#include "core/text.h"
#include "core/time.h"
#include "core/validation.h"
#include "customers/vehicle_service.h"
#include "workorders/line_time.h"
#include "workorders/status_repository.h"
#include "workorders/worksheet_repository.h"
#include "workorders/worksheet_service.h"

#include <cctype>

namespace fx::workorders {
namespace {

using catalogue::Movement;

constexpr const char* kInvalidEntry = "Either content or name must be provided";

// An id of zero or below stands for no user, and the stock movement is then recorded without one.
std::optional<std::int64_t> userOf(const Principal& p) {
  return p.userId > 0 ? std::optional(p.userId) : std::nullopt;
}

// Callers use the row without a check of their own, so a line that is not found must end here with
// the error.
db::Row foundEntry(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  auto r = entry_sql::byId(c, accountId, id);
  if (!r) notFound("ERR_ENTRY_NOT_FOUND");
  return *r;
}

// A line billed on an invoice stays as it was billed.
void notBilled(const db::Row& r) {
  if (!r.isNull("invoice_id")) conflict("ERR_ENTRY_INVOICED");
}

db::Row foundWorksheet(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  auto r = worksheet_sql::byUuid(c, accountId, uuid);
  if (!r) notFound("ERR_WORKSHEET_NOT_FOUND");
  return *r;
}

std::int64_t vehicleId(db::Conn& c, std::int64_t accountId, const std::string& uuid) {
  return customers::getVehicle(c, accountId, uuid).at("id").as_int64();
}

// Text of nothing but white space counts as not filled.
bool filled(const std::optional<std::string>& s) { return s && !trim(*s).empty(); }

// The Given flags tell a field that was left out from one that was cleared: priceGiven with an
// empty price takes the line's price away, while priceGiven false leaves it alone. The same goes
// for itemGiven and the catalogue link.
struct Input {
  EntryFields f;
  bool priceGiven = false;
  std::optional<catalogue::Price> price;
  bool itemGiven = false;
  json::value item;
  bool statusGiven = false;
};

// The body over the line's current fields: what it leaves out keeps its value.
Input readInput(const json::value& body, EntryFields f) {
  // f comes in holding the stored fields on an update and the defaults on a create, so one reader
  // serves both.
  BodyReader in(body);
  Input out;
  if (auto type = in.text("type")) {
    std::string up;
    // Upper-casing lets "service" pass as SERVICE; the cast is needed because toupper is undefined
    // for negative char values.
    for (const char ch : *type) up += static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    if (up == "SERVICE" || up == "PRODUCT" || up == "UNCLASSIFIED") f.type = up;
    else in.fail("type", "ERR_TYPE_INVALID_ENUM");
  }
  auto textField = [&](const char* field, std::optional<std::string>& into, std::size_t max) {
    if (!in.has(field)) return;
    auto v = in.text(field, {.max = max});
    // A field sent empty is cleared, unlike one left out, which returned above.
    into = v && !v->empty() ? v : std::nullopt;
  };
  textField("name", f.name, 1000);
  textField("content", f.content, 20'000);
  textField("description", f.description, 20'000);
  textField("sourceInspectionUuid", f.sourceInspectionUuid, 36);
  textField("sourceItemLabel", f.sourceItemLabel, 1000);
  if (in.has("sourceType")) f.sourceType = in.oneOf("sourceType", {"INSPECTION", "MANUAL", "DECLINED"});
  if (in.has("sourceSeverity")) f.sourceSeverity = in.oneOf("sourceSeverity", {"ATTENTION", "URGENT"});
  if (in.has("statusId")) {
    out.statusGiven = true;
    f.statusId = in.integer("statusId");
  } else if (const auto* status = in.raw("status"); status && status->is_object()) {
    // The status object as the line was read, when no statusId comes with it.
    out.statusGiven = true;
    const auto* id = status->as_object().if_contains("id");
    // A status object without a usable id clears the status, just as a null statusId does.
    f.statusId = id ? asInt64(*id) : std::nullopt;
  }
  if (in.has("value_measured")) {
    f.valueMeasured = in.money("value_measured");
    if (f.valueMeasured && f.valueMeasured->negative()) in.fail("value_measured", "ERR_VALUE_MEASURED_MIN_VALUE");
    if (f.valueMeasured && *f.valueMeasured > catalogue::kMaxQuantity) in.fail("value_measured", "ERR_VALUE_MEASURED_MAX_VALUE");
  }
  // "price": a price record; null, "" or absent-figure objects as the price editor sends them.
  if (const auto* price = in.raw("price"); price && price->is_string() && price->as_string().empty()) {
    // out.price stays empty here, so decidePrice takes this as a wish to have no price.
    out.priceGiven = true;
  } else {
    out.priceGiven = in.has("price");
    out.price = catalogue::readPrice(in, "price");
  }
  if (in.has("related_item")) {
    out.itemGiven = true;
    out.item = body.as_object().at("related_item");
  }
  // Field errors are settled before the rule across fields below, and before anything is written.
  in.check();
  // Tested on the merged fields: an update may leave out both name and content, but may not clear
  // the last one that is filled.
  if (!filled(f.name) && !filled(f.content)) invalid("content", kInvalidEntry);
  // Done after the type is merged in, so turning a SERVICE line into a PRODUCT also drops the
  // status it had.
  if (f.type == "PRODUCT") f.statusId.reset();  // parts carry no status
  out.f = std::move(f);
  return out;
}

// A line without a status passes; an id must be found among the workspace's entry statuses.
void checkStatus(db::Conn& c, std::int64_t accountId, const EntryFields& f) {
  if (f.statusId && !status_sql::byId(c, Catalogue::entry, accountId, *f.statusId))
    invalid("statusId", "ERR_STATUSID_INVALID");
}

// The first status flagged as default wins; with none flagged the new line simply starts without a
// status.
std::optional<std::int64_t> defaultStatus(db::Conn& c, std::int64_t accountId) {
  for (const auto& s : status_sql::all(c, Catalogue::entry, accountId))
    if (s.flag("is_default")) return s.integer("id");
  return std::nullopt;
}

// The catalogue item a line came from: a service or a product of the workspace.
struct Item {
  bool service = false;
  json::object record;
  // Empty when the item has no price or a null one, so callers must test it before comparing ids.
  std::optional<std::int64_t> priceId() const {
    const auto* p = record.if_contains("price");
    return p && p->is_object() ? asInt64(p->at("id")) : std::nullopt;
  }
};

Item loadItem(db::Conn& c, std::int64_t accountId, bool service, std::int64_t id) {
  return {service, service ? catalogue::serviceOn(c, accountId, id) : catalogue::productOn(c, accountId, id)};
}

// The item a body names: its kind by its `type`, else by what only a service or a product carries,
// else by the line's type (a part's item is a product).
std::optional<Item> readItem(db::Conn& c, std::int64_t accountId, const json::value& v, const std::string& lineType) {
  if (!v.is_object()) return std::nullopt;
  const auto& o = v.as_object();
  const auto* idValue = o.if_contains("id");
  const auto id = idValue ? asInt64(*idValue) : std::nullopt;
  // No usable id means no item, which setItem then turns into an unlinked line.
  if (!id || *id <= 0) return std::nullopt;
  bool service = lineType != "PRODUCT";
  const auto* type = o.if_contains("type");
  const std::string kind = type && type->is_string() ? lower(std::string(type->get_string())) : "";
  // An explicit type wins in any letter case: {id: 5, type: "Product"} on a SERVICE line loads
  // product 5. With no known type, {id: 7, barcode: ...} is a product too, while {id: 7} alone on
  // that line is service 7.
  if (kind == "service" || kind == "product") service = kind == "service";
  else if (o.contains("linkedProducts") || o.contains("isPreset")) service = true;
  else if (o.contains("tracked") || o.contains("barcode") || o.contains("quantity")) service = false;
  return loadItem(c, accountId, service, *id);
}

// The item the line is already linked to, for when the body names none.
std::optional<Item> itemOf(db::Conn& c, std::int64_t accountId, const EntryFields& f) {
  if (f.serviceId) return loadItem(c, accountId, true, *f.serviceId);
  if (f.productId) return loadItem(c, accountId, false, *f.productId);
  return std::nullopt;
}

// Both ids are written each time, so a line never keeps its old product after being linked to a
// service, or the other way round.
void setItem(EntryFields& f, const std::optional<Item>& item) {
  f.serviceId = item && item->service ? std::optional(item->record.at("id").as_int64()) : std::nullopt;
  f.productId = item && !item->service ? std::optional(item->record.at("id").as_int64()) : std::nullopt;
}

// Only a record the line owns is touched; a catalogue price belongs to its item and must outlive
// the line's use of it.
void dropOwnPrice(db::Conn& c, std::int64_t accountId, const EntryPrice& current) {
  if (current.own && current.id) catalogue::saveOwnPrice(c, accountId, current.id, std::nullopt);
}

// The catalogue item's own record when the body sends it unchanged (its id and figures); anything else
// is a price of the line's own, kept in the line's record.
EntryPrice decidePrice(db::Conn& c, std::int64_t accountId, const EntryPrice& current,
                       const std::optional<catalogue::Price>& price, const std::optional<Item>& item) {
  if (!price) {
    dropOwnPrice(c, accountId, current);
    return {};
  }
  // The id alone is not enough. If the catalogue says 50.00 per unit and the body sends the same
  // id with 45.00, the line gets a price of its own; with 50.00 and the same rateType it goes on
  // pointing at the catalogue's record.
  if (item && item->priceId() && price->id == item->priceId()) {
    const auto& catalogued = item->record.at("price").as_object();
    const auto value = Money::fromJson(catalogued.at("valuePerUnit"));
    if (value == price->valuePerUnit && std::string_view(catalogued.at("rateType").as_string()) == price->rateType) {
      dropOwnPrice(c, accountId, current);
      return {item->priceId(), false};
    }
  }
  auto own = *price;
  // The id sent may be the catalogue record's, so it is dropped. The record to write is named by
  // the first argument instead: the line's own one if it has one, otherwise none, for a new
  // record.
  own.id.reset();
  return {catalogue::saveOwnPrice(c, accountId, current.own ? current.id : std::nullopt, own), true};
}

// Brings the stock the line took to what it should take now: a part of a product, on a work order or an
// invoice, takes its quantity; another product or none gives back what was taken.
EntryStock reconcileStock(db::Conn& c, const Principal& p, EntryStock had, const EntryFields& f, bool onJob) {
  // Empty for services, for parts linked to no product, and for lines that are only a vehicle's
  // recommendation; none of these hold stock.
  const auto want = f.type == "PRODUCT" && onJob ? f.productId : std::nullopt;
  const auto qty = f.valueMeasured.value_or(Money());
  // The change is seen from the stock's side: negative takes parts out, positive puts them back. A
  // zero change records no movement and counts as done.
  auto move = [&](std::int64_t product, Money change) {
    if (change.isZero()) return true;
    return catalogue::recordMovement(c, p.accountId, product, change.negative() ? Movement::ENTRY_CREATED : Movement::ENTRY_DELETED,
                                     change, std::nullopt, userOf(p));
  };
  // The whole amount taken goes back to the old product, and had is emptied so that the new
  // product starts from nothing below.
  if (had.productId && had.productId != want) {
    move(*had.productId, had.taken);
    had = {};
  }
  if (!want) return had;
  if (had.productId) {
    // Only the difference moves: with 5 taken and a quantity of 3 the change is +2, so two go
    // back; with a quantity of 8 it is -3, so three more are taken.
    move(*want, had.taken - qty);
    return {want, qty};
  }
  // When no movement was made, the line is stored as having taken nothing, so nothing is given
  // back for it later.
  return move(*want, -qty) ? EntryStock{want, qty} : EntryStock{};
}

// Writes the row only when product or amount changed.
void saveStock(db::Conn& c, std::int64_t id, const EntryStock& before, const EntryStock& after) {
  if (before.productId != after.productId || before.taken != after.taken) entry_sql::setStock(c, id, after);
}

// Only lines on a work order or an invoice take stock; a vehicle alone does not count as a job.
bool onJob(const EntryOwner& o) { return o.worksheetId || o.invoiceId; }
bool onJob(const db::Row& r) { return !r.isNull("worksheet_id") || !r.isNull("invoice_id"); }

// The lines' answers with the time logged on them.
json::array withTime(db::Conn& c, std::int64_t accountId, const std::vector<db::Row>& rows) {
  std::vector<std::int64_t> ids;
  for (const auto& r : rows) ids.push_back(r.integer("id"));
  // Asked once for all the lines together rather than once per line.
  const auto logged = loggedTime(c, accountId, ids);
  json::array out;
  for (const auto& r : rows) {
    auto o = entryJson(r);
    // A line without logged time gets neither timelogs nor totals added here.
    if (const auto t = logged.find(r.integer("id")); t != logged.end()) {
      o["timelogs"] = t->second.logs;
      o["totals"] = json::object{{"calculatedTime", t->second.hours.json()}};
    }
    out.push_back(std::move(o));
  }
  return out;
}

// Reads the row again on the same connection, so an answer built after a write shows what was
// stored, even before the commit.
json::object lineOn(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return withTime(c, accountId, {foundEntry(c, accountId, id)}).at(0).as_object();
}

// A linked product of a service, as a part of the same owner at its default quantity and the product's
// catalogue price.
json::object addLinkedProduct(db::Conn& c, const Principal& p, const EntryOwner& owner, const json::object& link) {
  const auto& product = link.at("product").as_object();
  EntryFields f;
  f.type = "PRODUCT";
  f.name = std::string(product.at("name").as_string());
  // Only a part on a work order repeats its name as content.
  if (owner.worksheetId) f.content = f.name;
  f.valueMeasured = Money::whole(link.at("defaultQuantity").as_int64());
  f.productId = link.at("productId").as_int64();
  EntryPrice price;
  // Points at the product's catalogue record with own set to false, so deleting this line leaves
  // that price in place.
  if (const auto* pr = product.if_contains("price"); pr && pr->is_object()) price = {asInt64(pr->at("id")), false};
  const auto id = entry_sql::insert(c, p.accountId, owner, f, price);
  // Stock is saved after the insert because setStock needs the new line's id.
  saveStock(c, id, {}, reconcileStock(c, p, {}, f, onJob(owner)));
  return lineOn(c, p.accountId, id);
}

json::object updateOn(db::Conn& c, const Principal& p, const db::Row& row, const json::value& body) {
  // Comes first, so a billed line is refused before its price, fields or stock are touched. From
  // here on, row holds the state before the change, and the steps below compare against it.
  notBilled(row);
  const auto id = row.integer("id");
  auto in = readInput(body, entryFields(row));
  checkStatus(c, p.accountId, in.f);
  std::optional<Item> item;
  // A related_item in the body replaces the link, and a null one removes it. Otherwise the linked
  // item is loaded only when a price came along, since decidePrice has to compare the two.
  if (in.itemGiven) {
    item = readItem(c, p.accountId, in.item, in.f.type);
    setItem(in.f, item);
  } else if (in.priceGiven) {
    item = itemOf(c, p.accountId, in.f);
  }
  if (in.priceGiven) entry_sql::setPrice(c, id, decidePrice(c, p.accountId, entryPrice(row), in.price, item));
  entry_sql::update(c, id, in.f);
  const auto had = entryStock(row);
  saveStock(c, id, had, reconcileStock(c, p, had, in.f, onJob(row)));
  const auto after = foundEntry(c, p.accountId, id);
  const auto done = [](const db::Row& r) { return r.optText("st_group") == std::optional<std::string>("DONE"); };
  // taskDone is called only on the step into the DONE group: saving a line that was already done
  // does not call it again. Parts and lines outside a work order are left out.
  if (!after.isNull("worksheet_id") && after.text("type") != "PRODUCT" && done(after) && !done(row))
    taskDone(c, p.accountId, id);
  return lineOn(c, p.accountId, id);
}

// Gives back the stock the line took, removes it and its own price.
void removeLine(db::Conn& c, const Principal& p, const db::Row& row) {
  const auto had = entryStock(row);
  // Empty fields and onJob false leave nothing wanted, so everything the line took goes back.
  if (had.productId) reconcileStock(c, p, had, {}, false);
  entry_sql::remove(c, row.integer("id"));
  dropOwnPrice(c, p.accountId, entryPrice(row));
}

json::object listOf(db::Conn& c, std::int64_t accountId, const std::vector<db::Row>& rows) {
  return json::object{{"list", withTime(c, accountId, rows)}};
}

}  // namespace

json::object getEntry(db::Conn& c, std::int64_t accountId, std::int64_t id) { return lineOn(c, accountId, id); }

json::object createEntry(db::Conn& c, const Principal& p, const EntryOwner& owner, const json::value& body) {
  EntryFields defaults;
  defaults.type = "SERVICE";
  auto in = readInput(body, defaults);
  auto& f = in.f;
  // A part sent without a quantity counts as one piece, and so takes one from stock on a job.
  if (f.type == "PRODUCT" && !f.valueMeasured) f.valueMeasured = Money::whole(1);
  // Only a status left out gets the default; one sent as null stays empty.
  if (f.type == "SERVICE" && owner.worksheetId && !in.statusGiven) f.statusId = defaultStatus(c, p.accountId);
  checkStatus(c, p.accountId, f);
  // A vehicle's own line is a recommendation made by hand unless it says where it comes from.
  if (!onJob(owner) && !f.sourceType) f.sourceType = "MANUAL";
  const auto item = in.itemGiven ? readItem(c, p.accountId, in.item, f.type) : std::nullopt;
  setItem(f, item);
  EntryPrice price;
  // A price in the body wins, even a null one, which leaves the line without a price although its
  // item has one. Only when none is sent does the line take the item's catalogue price.
  if (in.priceGiven) price = decidePrice(c, p.accountId, {}, in.price, item);
  else if (item && item->priceId()) price = {item->priceId(), false};
  const auto id = entry_sql::insert(c, p.accountId, owner, f, price);
  saveStock(c, id, {}, reconcileStock(c, p, {}, f, onJob(owner)));
  auto out = lineOn(c, p.accountId, id);
  json::array autos;
  // A service brings its linked products along as lines of their own, but only on a job; as a
  // vehicle's recommendation it stands alone. They are products, so they bring no further lines.
  if (item && item->service && onJob(owner))
    for (const auto& link : item->record.at("linkedProducts").as_array())
      autos.push_back(addLinkedProduct(c, p, owner, link.as_object()));
  out["autoCreatedEntries"] = std::move(autos);
  return out;
}

void deleteWorksheetLines(db::Conn& c, const Principal& p, std::int64_t worksheetId) {
  // Checked before the loop, so one invoiced line keeps all of them and no stock has moved yet.
  if (entry_sql::worksheetHasInvoiced(c, worksheetId)) conflict("ERR_WORKSHEET_HAS_INVOICED_ENTRIES");
  for (const auto& row : entry_sql::ofWorksheet(c, p.accountId, worksheetId)) removeLine(c, p, row);
}

json::object worksheetEntries(db::Database& db, const Principal& p, const std::string& worksheetUuid) {
  auto c = db.lease();
  return listOf(c, p.accountId,
                entry_sql::ofWorksheet(c, p.accountId, foundWorksheet(c, p.accountId, worksheetUuid).integer("id")));
}

json::object createWorksheetEntry(db::Database& db, const Principal& p, const std::string& worksheetUuid,
                                  const std::optional<std::string>& vehicleUuid, const json::value& body) {
  // The overload below does the work; this one gives it a transaction of its own.
  return db::inTransaction(db, [&](db::Conn& c) { return createWorksheetEntry(c, p, worksheetUuid, vehicleUuid, body); });
}

json::object createWorksheetEntry(db::Conn& c, const Principal& p, const std::string& worksheetUuid,
                                  const std::optional<std::string>& vehicleUuid, const json::value& body) {
  mayChange(p);
  const auto w = foundWorksheet(c, p.accountId, worksheetUuid);
  // The line belongs to the work order and also to its vehicle, unless the caller names another
  // vehicle.
  EntryOwner owner{w.integer("id"), std::nullopt, w.optInteger("mech_id")};
  if (vehicleUuid) owner.mechId = vehicleId(c, p.accountId, *vehicleUuid);
  return createEntry(c, p, owner, body);
}

json::object vehicleEntries(db::Database& db, const Principal& p, const std::string& mechUuid, bool suspended,
                            bool unresolved) {
  auto c = db.lease();
  return listOf(c, p.accountId,
                entry_sql::ofVehicle(c, p.accountId, vehicleId(c, p.accountId, mechUuid), suspended, unresolved));
}

json::value saveVehicleEntries(db::Database& db, const Principal& p, const std::string& mechUuid,
                               const json::value& body) {
  mayChange(p);
  const json::array* list = body.is_array() ? &body.as_array() : nullptr;
  // Accepts a bare array, an object holding the array under "entries" or "list" (the first wins if
  // both are there), or else a single line as the body itself.
  if (!list && body.is_object())
    for (const auto* key : {"entries", "list"})
      if (const auto* v = body.as_object().if_contains(key); v && v->is_array() && !list) list = &v->as_array();
  return db::inTransaction(db, [&](db::Conn& c) -> json::value {
    // With neither work order nor invoice in the owner, new lines here take no stock and bring no
    // linked products.
    const EntryOwner owner{std::nullopt, std::nullopt, vehicleId(c, p.accountId, mechUuid)};
    // A single line is answered as itself, several as {list}; all of them share this one
    // transaction.
    if (!list) return createEntry(c, p, owner, body);
    json::array out;
    for (const auto& item : *list) {
      // A recommendation of this vehicle sent again with its id is saved over; anything else is new.
      const auto* idValue = item.is_object() ? item.as_object().if_contains("id") : nullptr;
      const auto id = idValue ? asInt64(*idValue) : std::nullopt;
      const auto row = id ? entry_sql::byId(c, p.accountId, *id) : std::nullopt;
      // An id of another vehicle's line, or of a line already on a work order or invoice, does not
      // change that line: the item is saved as a new recommendation.
      if (row && row->optInteger("mech_id") == owner.mechId && !onJob(*row)) out.push_back(updateOn(c, p, *row, item));
      else out.push_back(createEntry(c, p, owner, item));
    }
    return json::object{{"list", std::move(out)}};
  });
}

json::object updateEntry(db::Database& db, const Principal& p, std::int64_t id, const json::value& body) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) { return updateOn(c, p, foundEntry(c, p.accountId, id), body); });
}

void deleteEntry(db::Database& db, const Principal& p, std::int64_t id) {
  mayChange(p);
  db::inTransaction(db, [&](db::Conn& c) {
    const auto row = foundEntry(c, p.accountId, id);
    // Both refusals come before removeLine, which itself checks nothing and starts by giving back
    // stock.
    notBilled(row);
    beforeLineDeleted(c, p.accountId, id);  // a task with recorded time stays
    removeLine(c, p, row);
    return 0;
  });
}

json::object resetEntryPrice(db::Database& db, const Principal& p, std::int64_t id) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = foundEntry(c, p.accountId, id);
    notBilled(row);
    const auto item = itemOf(c, p.accountId, entryFields(row));
    if (!item) conflict("ERR_ENTRY_NO_RELATED_ITEM");
    dropOwnPrice(c, p.accountId, entryPrice(row));
    // The item may have no price; the line then ends up without one, and the answer carries null.
    entry_sql::setPrice(c, id, {item->priceId(), false});
    const auto* price = item->record.if_contains("price");
    const json::value current = price ? *price : json::value(nullptr);
    return json::object{{"price", current}, {"data", json::object{{"price", current}}}, {"entry", lineOn(c, p.accountId, id)}};
  });
}

json::object removeEntryPrice(db::Database& db, const Principal& p, std::int64_t id) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = foundEntry(c, p.accountId, id);
    notBilled(row);
    dropOwnPrice(c, p.accountId, entryPrice(row));
    // The link to the catalogue item stays, so resetEntryPrice can still bring its price back.
    entry_sql::setPrice(c, id, {});
    return lineOn(c, p.accountId, id);
  });
}

json::object resolveEntry(db::Database& db, const Principal& p, std::int64_t id) {
  mayChange(p);
  return db::inTransaction(db, [&](db::Conn& c) {
    const auto row = foundEntry(c, p.accountId, id);
    // Resolving again keeps the first time. There is no notBilled check, so a billed line can be
    // resolved too.
    if (row.isNull("resolved_at")) entry_sql::setResolved(c, id, nowMs());
    return lineOn(c, p.accountId, id);
  });
}

}  // namespace fx::workorders
