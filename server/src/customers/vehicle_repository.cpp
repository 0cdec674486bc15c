/*
 * Stores vehicles and their field values, and turns a vehicle row into its JSON answer. Reads
 * share kSelect and kFrom, so a row from byRef, ofCustomer or page has the columns vehicleJson
 * needs, including the joined type name and customer uuid. Writes go through params for the common
 * columns and then writeValues, which replaces the field values as a whole. No transaction is
 * opened here: a caller that needs the vehicle and its values to change together has to hold one
 * around the call.
 */
#include "customers/vehicle_repository.h"

#include "core/time.h"
#include "customers/customer_repository.h"
#include "customers/equipment.h"

#include <map>

namespace fx::customers {
namespace vehicle_sql {
namespace {

// vehicleJson reads these columns by name, the aliases type_name and customer_uuid among them, so
// a change here has to be matched there. The saved specification sheet is not selected;
// vehicleData reads it separately.
const std::string kSelect =
    "SELECT v.id, v.uuid, v.serial_number, v.model_year, v.make_id, v.make_name, v.model_id, v.model_name, v.type_id, "
    "v.license, v.unit, v.mileage_in, v.mileage_out, v.engine_hours, v.last_service_at, v.created_at, v.updated_at, "
    "t.name AS type_name, c.uuid AS customer_uuid";
// Ends inside the WHERE clause, so callers append further conditions with AND and must bind
// :account. The left join keeps vehicles without an equipment type, whose type_name is then NULL.
const std::string kFrom =
    "FROM vehicles v JOIN customers c ON c.id = v.customer_id LEFT JOIN equipment_types t ON t.id = v.type_id "
    "WHERE v.account_id = :account";

constexpr std::string_view kInsert =
    "INSERT INTO vehicles (uuid, account_id, customer_id, type_id, serial_number, model_year, make_id, make_name, "
    "model_id, model_name, license, unit, mileage_in, mileage_out, engine_hours, created_at, updated_at) VALUES "
    "(:uuid, :account, :customer, :type, :serial, :year, :make, :make_name, :model, :model_name, :license, :unit, "
    ":mileage_in, :mileage_out, :engine_hours, :created, :updated) RETURNING id";
// The customer is not among the columns, so an update leaves the vehicle with its owner. The row
// is matched by id alone: the caller must have found that id within its own workspace first.
constexpr std::string_view kUpdate =
    "UPDATE vehicles SET type_id = :type, serial_number = :serial, model_year = :year, make_id = :make, "
    "make_name = :make_name, model_id = :model, model_name = :model_name, license = :license, unit = :unit, "
    "mileage_in = :mileage_in, mileage_out = :mileage_out, engine_hours = :engine_hours, updated_at = :updated "
    "WHERE id = :id";
constexpr std::string_view kDelete = "DELETE FROM vehicles WHERE id = :id";
constexpr std::string_view kData = "SELECT vehicle_data FROM vehicles WHERE account_id = :account AND id = :id";
constexpr std::string_view kSetData = "UPDATE vehicles SET vehicle_data = :data, updated_at = :updated WHERE id = :id";
constexpr std::string_view kFieldValues =
    "SELECT fv.id, fv.field_id, fv.value, fv.number_value, f.purpose, f.name FROM vehicle_field_values fv "
    "JOIN equipment_fields f ON f.id = fv.field_id WHERE fv.vehicle_id = :vehicle ORDER BY f.sort_order, f.id";
constexpr std::string_view kClearValues = "DELETE FROM vehicle_field_values WHERE vehicle_id = :vehicle";
constexpr std::string_view kInsertValue =
    "INSERT INTO vehicle_field_values (vehicle_id, field_id, value, number_value) VALUES (:vehicle, :field, :value, :number) "
    "RETURNING id";
constexpr std::string_view kCount = "SELECT COUNT(*) AS n FROM vehicles WHERE account_id = :account";
constexpr std::string_view kCountOfCustomer =
    "SELECT COUNT(*) AS n FROM vehicles WHERE account_id = :account AND customer_id = :customer";

// The names must match the placeholders of both kInsert and kUpdate. These are the twelve values
// the two share; insert and update each add their own.
db::Params params(const VehicleFields& f) {
  return {{"type", f.typeId},          {"serial", f.serialNumber},   {"year", f.modelYear},
          {"make", f.makeId},          {"make_name", f.makeName},    {"model", f.modelId},
          {"model_name", f.modelName}, {"license", f.license},       {"unit", f.unit},
          {"mileage_in", f.mileageIn}, {"mileage_out", f.mileageOut}, {"engine_hours", f.engineHours}};
}

// Old values are deleted and the given ones inserted, so a field missing from `f` loses its value,
// and the value rows get new ids on each save.
void writeValues(db::Conn& c, std::int64_t vehicleId, const VehicleFields& f) {
  c.exec(kClearValues, {{"vehicle", vehicleId}});
  for (const auto& v : f.fieldValues) {
    std::optional<std::string> text;
    std::optional<std::int64_t> number;
    // A value fills one of two columns: "12500" in a numeric field goes to number_value as 12500,
    // text goes to value. An empty numeric one leaves both NULL. std::stoll throws on text that is
    // no number, so numeric values must be validated before they get here.
    if (!v.numeric) text = v.value;
    else if (!v.value.empty()) number = std::stoll(v.value);
    c.insert(kInsertValue, {{"vehicle", vehicleId}, {"field", v.fieldId}, {"value", text}, {"number", number}});
  }
}

void searchFilter(const db::Condition& cond, db::SqlFilter& out) {
  const auto text = cond.text();
  // An empty search adds no condition, so the list stays unfiltered.
  if (text.empty()) return;
  out.add(out.containsAny({"v.serial_number", "v.license", "v.make_name", "v.model_name", "c.fullname", "v.unit"}, text));
}

}  // namespace

// Built on the first call and shared afterwards. The names on the left are the ones requests use,
// and the expressions beside them go into the SQL. Search has its own function because it spans
// several columns, one of them the customer's name.
const db::ListSpec& listSpec() {
  static const db::ListSpec spec = [] {
    db::ListSpec s;
    s.filters = {{"customerUuid", "c.uuid", db::Kind::uuid},
                 {"typeId", "v.type_id", db::Kind::integer},
                 {"serialNumber", "v.serial_number", db::Kind::text},
                 {"modelYear", "v.model_year", db::Kind::integer},
                 {"search", "", db::Kind::text, searchFilter}};
    s.sorts = {{"createdAt", "v.created_at"}, {"updatedAt", "v.updated_at"}, {"modelYear", "v.model_year"},
               {"serialNumber", "v.serial_number"}, {"make", "LOWER(v.make_name)"}, {"customer", "LOWER(c.fullname)"},
               {"lastServiceAt", "v.last_service_at"}};
    s.defaultSort = "v.created_at DESC";
    // Vehicles with equal sort values would otherwise have no fixed order and could move between
    // pages.
    s.tieBreak = "v.id";
    return s;
  }();
  return spec;
}

std::optional<db::Row> byRef(db::Conn& c, std::int64_t accountId, const std::string& ref) {
  // Up to 15 digits always fit in 64 bits, so std::stoll cannot overflow. "42" is looked up as an
  // id; anything else, a longer run of digits included, is looked up as a uuid.
  const bool numeric = !ref.empty() && ref.size() < 16 && ref.find_first_not_of("0123456789") == std::string::npos;
  if (numeric) return c.queryOne(kSelect + " " + kFrom + " AND v.id = :id", {{"account", accountId}, {"id", std::stoll(ref)}});
  return c.queryOne(kSelect + " " + kFrom + " AND v.uuid = :uuid", {{"account", accountId}, {"uuid", ref}});
}

std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const std::string& uuid,
                    const VehicleFields& f) {
  auto p = params(f);
  // One reading of the clock serves both columns, so a new vehicle has equal creation and update
  // times.
  const auto now = nowMs();
  p.insert(p.end(), {{"uuid", uuid}, {"account", accountId}, {"customer", customerId}, {"created", now}, {"updated", now}});
  // The values refer to the vehicle by id, so its row has to be inserted first.
  const auto id = c.insert(kInsert, p);
  writeValues(c, id, f);
  return id;
}

void update(db::Conn& c, std::int64_t id, const VehicleFields& f) {
  auto p = params(f);
  p.insert(p.end(), {{"updated", nowMs()}, {"id", id}});
  c.exec(kUpdate, p);
  writeValues(c, id, f);
}

void remove(db::Conn& c, std::int64_t id) { c.exec(kDelete, {{"id", id}}); }

// Nothing comes back both for a vehicle that is not in the workspace and for one without a saved
// sheet; callers cannot tell the two apart by this result.
std::optional<std::string> vehicleData(db::Conn& c, std::int64_t accountId, std::int64_t id) {
  const auto r = c.queryOne(kData, {{"account", accountId}, {"id", id}});
  return r ? r->optText("vehicle_data") : std::nullopt;
}

// Saving or forgetting the sheet also moves updated_at, and with it the vehicle's place in a list
// sorted by updatedAt.
void setVehicleData(db::Conn& c, std::int64_t id, const std::optional<std::string>& json) {
  c.exec(kSetData, {{"data", json}, {"updated", nowMs()}, {"id", id}});
}

std::vector<db::Row> fieldValues(db::Conn& c, std::int64_t vehicleId) {
  return c.query(kFieldValues, {{"vehicle", vehicleId}});
}

// Oldest vehicle first, with the id deciding between equal creation times.
std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
  return c.query(kSelect + " " + kFrom + " AND v.customer_id = :customer ORDER BY v.created_at, v.id",
                 {{"account", accountId}, {"customer", customerId}});
}

// Each row on the page goes through vehicleJson, which runs further lookups for its values, type
// and customer, so the cost grows with the page size.
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q) {
  return db::pagedList(c, kSelect, kFrom, {{"account", accountId}}, q, listSpec(),
                       [&](const db::Row& r) { return json::value(vehicleJson(c, accountId, r)); });
}

std::int64_t count(db::Conn& c, std::int64_t accountId) {
  // COUNT(*) without GROUP BY yields one row even when no vehicle matches, so there is a row to
  // dereference.
  return c.queryOne(kCount, {{"account", accountId}})->integer("n");
}

std::int64_t countOfCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId) {
  return c.queryOne(kCountOfCustomer, {{"account", accountId}, {"customer", customerId}})->integer("n");
}

}  // namespace vehicle_sql

// 2019, "Ford" and "Focus" give "2019 Ford Focus". With neither make nor model the type steps in:
// 2019 and "Trailer" give "2019 Trailer - UNKNOWN".
std::string displayName(const std::optional<std::int64_t>& year, const std::string& make, const std::string& model,
                        const std::string& typeName) {
  const auto y = year ? std::to_string(*year) : std::string();
  if (make.empty() && model.empty()) return y + " " + (typeName.empty() ? "UNKNOWN" : typeName) + " - UNKNOWN";
  return y + " " + make + " " + model;
}

// The row must come from kSelect. The connection is needed as well, because the type, field values
// and customer are fetched here and not taken from the row.
json::object vehicleJson(db::Conn& c, std::int64_t accountId, const db::Row& r) {
  json::value model = nullptr;
  const auto makeName = r.optText("make_name").value_or("");
  const auto modelName = r.optText("model_name").value_or("");
  // Make and model may be known by name only, without an id, so any one of the four is enough for
  // a model object; otherwise it stays null.
  if (!r.isNull("make_id") || !r.isNull("model_id") || !makeName.empty() || !modelName.empty()) {
    model = json::object{
        {"id", r.isNull("model_id") ? json::value(nullptr) : json::value(r.integer("model_id"))},
        {"name", r.isNull("model_name") ? json::value(nullptr) : json::value(modelName)},
        {"make", json::object{{"id", r.isNull("make_id") ? json::value(nullptr) : json::value(r.integer("make_id"))},
                              {"name", r.isNull("make_name") ? json::value(nullptr) : json::value(makeName)}}}};
  }
  // A vehicle without a type, or whose type is not found, is answered with an empty object, not
  // null.
  json::value type = json::object{};
  if (const auto typeId = r.optInteger("type_id"))
    if (auto t = equipment::type(c, accountId, *typeId)) type = std::move(*t);
  json::array values;
  for (const auto& v : vehicle_sql::fieldValues(c, r.integer("id"))) {
    // The numeric column wins when it is set, so a mileage is answered as a JSON number and other
    // values as text or null.
    const auto number = v.optInteger("number_value");
    values.push_back(json::object{
        {"id", v.integer("id")},
        {"field", json::object{{"id", v.integer("field_id")}, {"purpose", v.text("purpose")}, {"name", orNull(v.optText("name"))}}},
        {"equipmentFieldId", v.integer("field_id")},
        {"purpose", v.text("purpose")},
        {"value", number ? json::value(*number) : orNull(v.optText("value"))}});
  }
  // Keeps an unset number apart from zero: NULL becomes null, while a stored 0 stays 0.
  auto optInt = [&](const char* col) { return r.isNull(col) ? json::value(nullptr) : json::value(r.integer(col)); };
  // One stored column is enough for a metric object, with null for the rest; without any, the
  // whole metric is null.
  const bool anyMetric = !r.isNull("license") || !r.isNull("unit") || !r.isNull("mileage_in") ||
                         !r.isNull("mileage_out") || !r.isNull("engine_hours");
  json::value metric = nullptr;
  if (anyMetric)
    metric = json::object{{"license", orNull(r.optText("license"))}, {"unit", orNull(r.optText("unit"))},
                          {"mileage_in", optInt("mileage_in")},       {"mileage_out", optInt("mileage_out")},
                          {"engineHours", optInt("engine_hours")}};
  const auto customer = customer_sql::byUuid(c, accountId, r.text("customer_uuid"));
  const auto year = r.optInteger("model_year");
  return json::object{
      {"id", r.integer("id")},
      {"uuid", r.text("uuid")},
      {"serialNumber", orNull(r.optText("serial_number"))},
      {"modelYear", optInt("model_year")},
      {"model", model},
      {"type", type},
      {"fieldValues", values},
      {"metric", metric},
      {"customer", customer ? json::value(customerJson(*customer)) : json::value(nullptr)},
      {"displayName", displayName(year, makeName, modelName, r.optText("type_name").value_or(""))},
      {"lastServiceAt", r.isNull("last_service_at") ? json::value(nullptr) : json::value(isoUtc(r.integer("last_service_at")))},
      {"createdAt", isoUtc(r.integer("created_at"))},
      {"updatedAt", isoUtc(r.integer("updated_at"))},
  };
}

}  // namespace fx::customers
