/*
 * Reads and writes the rows of the entries table, and turns a joined row into the JSON answer or
 * into the plain structs a change starts from. One SELECT serves the three readers, so their rows
 * all carry the columns that entryJson, entryFields, entryPrice and entryStock ask for by name.
 * Fields, price, stock and resolution are written by separate statements, so changing one leaves
 * the others as they were. Everything runs on the caller's connection, and the writes find a line
 * by id alone, so the caller first makes sure through byId or a list that the line is in its
 * workspace.
 */
#include "workorders/entry_repository.h"

#include "catalogue/price.h"
#include "catalogue/price_repository.h"
#include "core/time.h"

namespace fx::workorders {
namespace entry_sql {
namespace {

// The joins are LEFT because a line may lack a work order, vehicle, status, price or catalogue
// item, and an inner join would drop it from every list. The line's own column is renamed
// e_price_id to keep it apart from price_id, which belongs to the joined price record. The
// catalogue item's price is joined a second time under item_price_, the service's before the
// product's. The text ends inside its WHERE, so readers add conditions with AND.
const std::string kSelect =
    "SELECT e.id, e.account_id, e.worksheet_id, e.invoice_id, e.mech_id, e.type, e.name, e.content, e.description, "
    "e.status_id, e.value_measured, e.price_id AS e_price_id, e.price_own, e.service_id, e.product_id, "
    "e.stock_product_id, e.stock_taken, e.source_type, e.source_inspection_uuid, e.source_item_label, "
    "e.source_severity, e.resolved_at, e.created_at, e.updated_at, "
    "w.uuid AS w_uuid, w.number AS w_number, v.uuid AS v_uuid, "
    "st.name AS st_name, st.status_group AS st_group, st.is_default AS st_default, " +
    catalogue::price_sql::columns("pr") + ", " + catalogue::price_sql::columns("ip", "item_price_") +
    ", sv.name AS sv_name, sv.description AS sv_description, pd.name AS pd_name, pd.code AS pd_code, "
    "pd.tracked AS pd_tracked "
    "FROM entries e LEFT JOIN worksheets w ON w.id = e.worksheet_id LEFT JOIN vehicles v ON v.id = e.mech_id "
    "LEFT JOIN entry_statuses st ON st.id = e.status_id LEFT JOIN prices pr ON pr.id = e.price_id "
    "LEFT JOIN services sv ON sv.id = e.service_id LEFT JOIN products pd ON pd.id = e.product_id "
    "LEFT JOIN prices ip ON ip.id = COALESCE(sv.price_id, pd.price_id) "
    "WHERE e.account_id = :account";

// Stock and resolution are not in the column list, so a new line starts with the table's defaults
// for them. The same :now fills both times, so created_at equals updated_at until the first
// change.
constexpr std::string_view kInsert =
    "INSERT INTO entries (account_id, worksheet_id, invoice_id, mech_id, type, name, content, description, status_id, "
    "value_measured, price_id, price_own, service_id, product_id, source_type, source_inspection_uuid, "
    "source_item_label, source_severity, created_at, updated_at) VALUES (:account, :worksheet, :invoice, :mech, :type, "
    ":name, :content, :description, :status, :value, :price, :own, :service, :product, :source, :inspection, :label, "
    ":severity, :now, :now) RETURNING id";
// Owners, price, stock, resolution and created_at are left out on purpose of this list: editing a
// line's text must not move it or touch its price.
constexpr std::string_view kUpdate =
    "UPDATE entries SET type = :type, name = :name, content = :content, description = :description, "
    "status_id = :status, value_measured = :value, service_id = :service, product_id = :product, "
    "source_type = :source, source_inspection_uuid = :inspection, source_item_label = :label, "
    "source_severity = :severity, updated_at = :now WHERE id = :id";
// The record and its flag change together; a stale own flag would make a shared catalogue record
// look like the line's own.
constexpr std::string_view kSetPrice =
    "UPDATE entries SET price_id = :price, price_own = :own, updated_at = :now WHERE id = :id";
// Unlike the other updates, this one leaves updated_at alone.
constexpr std::string_view kSetStock = "UPDATE entries SET stock_product_id = :product, stock_taken = :taken WHERE id = :id";
constexpr std::string_view kSetResolved = "UPDATE entries SET resolved_at = :at, updated_at = :now WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM entries WHERE id = :id";
constexpr std::string_view kHasInvoiced =
    "SELECT 1 AS one FROM entries WHERE worksheet_id = :worksheet AND invoice_id IS NOT NULL LIMIT 1";

// Binds the placeholders that kInsert and kUpdate have in common, so a new field has to be added
// here and in both statements. A missing quantity is bound as an empty value, which keeps it
// distinct from a quantity of zero.
db::Params fieldParams(const EntryFields& f) {
  return {{"type", f.type},
          {"name", f.name},
          {"content", f.content},
          {"description", f.description},
          {"status", f.statusId},
          {"value", f.valueMeasured ? db::Value(f.valueMeasured->units()) : db::Value()},
          {"service", f.serviceId},
          {"product", f.productId},
          {"source", f.sourceType},
          {"inspection", f.sourceInspectionUuid},
          {"label", f.sourceItemLabel},
          {"severity", f.sourceSeverity},
          {"now", nowMs()}};
}

}  // namespace

// A line of another workspace gives the same empty result as an id that does not exist.
std::optional<db::Row> byId(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  return c.queryOne(kSelect + " AND e.id = :id", {{"account", accountId}, {"id", id}});
}

std::vector<db::Row> ofWorksheet(db::Conn& c, std::int64_t accountId, std::int64_t worksheetId) {
  return c.query(kSelect + " AND e.worksheet_id = :worksheet ORDER BY e.id",
                 {{"account", accountId}, {"worksheet", worksheetId}});
}

// The two filters are independent: `unresolved` without `suspended` also returns unresolved lines
// that sit on work orders or invoices. The id settles the order of lines made in the same
// millisecond.
std::vector<db::Row> ofVehicle(db::Conn& c, std::int64_t accountId, std::int64_t mechId, bool suspended, bool unresolved) {
  std::string sql = kSelect + " AND e.mech_id = :mech";
  if (suspended) sql += " AND e.worksheet_id IS NULL AND e.invoice_id IS NULL";
  if (unresolved) sql += " AND e.resolved_at IS NULL";
  return c.query(sql + " ORDER BY e.created_at DESC, e.id DESC", {{"account", accountId}, {"mech", mechId}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, const EntryOwner& owner, const EntryFields& f,
                    const EntryPrice& price) {
  auto p = fieldParams(f);
  // Adds what only a new line sets: its workspace, its owners and its price.
  p.insert(p.end(), {{"account", accountId}, {"worksheet", owner.worksheetId}, {"invoice", owner.invoiceId},
                     {"mech", owner.mechId}, {"price", price.id}, {"own", price.own}});
  return c.insert(kInsert, p);
}

// Writes the whole field set, so start from entryFields of the current row. A fresh EntryFields
// with only a name would turn a PRODUCT line into a SERVICE one and clear its content, status and
// catalogue item.
void update(db::Conn& c, std::int64_t id, const EntryFields& f) {
  auto p = fieldParams(f);
  p.emplace_back("id", id);
  c.exec(kUpdate, p);
}

// Only points the line at another record; the one it used before is not removed here. An empty id
// leaves the line without a price.
void setPrice(db::Conn& c, std::int64_t id, const EntryPrice& price) {
  c.exec(kSetPrice, {{"price", price.id}, {"own", price.own}, {"now", nowMs()}, {"id", id}});
}

// Notes on the line what was taken; the product's own stock figure is not changed here. The amount
// is kept as whole Money units, which entryStock turns back.
void setStock(db::Conn& c, std::int64_t id, const EntryStock& stock) {
  c.exec(kSetStock, {{"product", stock.productId}, {"taken", stock.taken.units()}, {"id", id}});
}

// An empty `at` clears the time, which makes the line unresolved again.
void setResolved(db::Conn& c, std::int64_t id, std::optional<std::int64_t> at) {
  c.exec(kSetResolved, {{"at", at}, {"now", nowMs()}, {"id", id}});
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

bool worksheetHasInvoiced(db::Conn& c, std::int64_t worksheetId) {
  return c.queryOne(kHasInvoiced, {{"worksheet", worksheetId}}).has_value();
}

}  // namespace entry_sql

namespace {

// The id and the joined name are both checked, so a reference whose catalogue row was not found
// answers null instead of half an item. A service is looked at before a product.
json::value relatedItem(const db::Row& r) {
  json::value price = r.isNull("item_price_id") ? json::value(nullptr) : json::value(catalogue::priceJson(r, "item_price_"));
  // `prices` repeats the single price as a list: an item with price P answers price P and prices
  // [{price: P}], one without answers null and [].
  json::array prices;
  if (!price.is_null()) prices.push_back(json::object{{"price", price}});
  if (!r.isNull("service_id") && !r.isNull("sv_name"))
    return json::object{{"id", r.integer("service_id")}, {"type", "SERVICE"},        {"name", r.text("sv_name")},
                        {"description", orNull(r.optText("sv_description"))},           {"price", price},
                        {"prices", std::move(prices)}};
  if (!r.isNull("product_id") && !r.isNull("pd_name"))
    return json::object{{"id", r.integer("product_id")}, {"type", "PRODUCT"},         {"name", r.text("pd_name")},
                        {"code", r.optText("pd_code").value_or("")}, {"tracked", r.flag("pd_tracked")},
                        {"price", price},                            {"prices", std::move(prices)}};
  return nullptr;
}

}  // namespace

// Needs a row of kSelect. The query reads no logged time, so `timelogs` and `calculatedTime` are
// always empty and 0 at this point.
json::object entryJson(const db::Row& r) {
  // Keeps the key in the answer with null when the column is empty.
  auto optInt = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(r.integer(col)); };
  json::object o{
      {"id", r.integer("id")},
      {"type", r.text("type")},
      {"name", orNull(r.optText("name"))},
      {"content", orNull(r.optText("content"))},
      {"description", orNull(r.optText("description"))},
      {"statusId", optInt("status_id")},
      {"value_measured", catalogue::moneyJson(r, "value_measured")},
      {"priceId", optInt("e_price_id")},
      {"related_item", relatedItem(r)},
      {"timelogs", json::array{}},
      {"totals", json::object{{"calculatedTime", 0}}},  // with the time logged on it (line_time.h)
      {"invoiceId", optInt("invoice_id")},
      {"worksheetUuid", orNull(r.optText("w_uuid"))},
      {"worksheet", r.isNull("w_uuid") ? json::value(nullptr)
                                       : json::value(json::object{{"uuid", r.text("w_uuid")},
                                                                  {"worksheetId", r.integer("w_number")}})},
      {"mechId", optInt("mech_id")},
      {"mechUuid", orNull(r.optText("v_uuid"))},
      {"sourceType", orNull(r.optText("source_type"))},
      {"sourceInspectionUuid", orNull(r.optText("source_inspection_uuid"))},
      {"sourceItemLabel", orNull(r.optText("source_item_label"))},
      {"sourceSeverity", orNull(r.optText("source_severity"))},
      {"resolvedAt", r.isNull("resolved_at") ? json::value(nullptr) : json::value(isoUtc(r.integer("resolved_at")))},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
  // A status, a price and an invoice are absent when the line has none.
  if (!r.isNull("st_name"))
    o["status"] = json::object{{"id", r.integer("status_id")}, {"name", r.text("st_name")},
                               {"group", r.text("st_group")}, {"isDefault", r.flag("st_default")}};
  // Tests the joined record, not e_price_id, so `price` appears only when there is a record to
  // show.
  if (!r.isNull("price_id")) o["price"] = catalogue::priceJson(r);
  // The invoice's uuid and number come with invoices; the reference is what marks the line billed.
  if (!r.isNull("invoice_id"))
    o["invoice"] = json::object{{"invoiceId", r.integer("invoice_id")}, {"uuid", nullptr}, {"invoiceUuid", nullptr}};
  return o;
}

// The counterpart of fieldParams: a field missing here would be wiped by the next update that
// starts from this struct.
EntryFields entryFields(const db::Row& r) {
  EntryFields f;
  f.type = r.text("type");
  f.name = r.optText("name");
  f.content = r.optText("content");
  f.description = r.optText("description");
  f.statusId = r.optInteger("status_id");
  f.valueMeasured = catalogue::moneyColumn(r, "value_measured");
  f.serviceId = r.optInteger("service_id");
  f.productId = r.optInteger("product_id");
  f.sourceType = r.optText("source_type");
  f.sourceInspectionUuid = r.optText("source_inspection_uuid");
  f.sourceItemLabel = r.optText("source_item_label");
  f.sourceSeverity = r.optText("source_severity");
  return f;
}

EntryPrice entryPrice(const db::Row& r) { return {r.optInteger("e_price_id"), r.flag("price_own")}; }

// The product the stock came from is stored apart from product_id, so it is still known after
// update has given the line another product.
EntryStock entryStock(const db::Row& r) {
  return {r.optInteger("stock_product_id"), Money::fromUnits(r.integer("stock_taken"))};
}

}  // namespace fx::workorders
