/*
 * Turns JSON bodies into vehicle rows and rows back into JSON, within one account. Create and
 * update both pass through readInput, which lays the body over the stored fields (blank ones on
 * create) and settles values that live both on the vehicle and in a field of its type, before
 * vehicle_sql writes them. Single vehicles are looked up by found, which answers an unknown ref
 * with an error. The specification sheet is saved as text: built on first read, patched one code
 * at a time, and dropped when an update changes the serial number. Functions that take a Conn
 * leave the transaction to their caller.
 */
#include "customers/vehicle_service.h"

#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"
#include "core/validation.h"
#include "customers/catalogue.h"
#include "customers/customer_service.h"
#include "customers/deletion_blockers.h"
#include "customers/equipment.h"
#include "customers/vehicle_repository.h"

#include <chrono>
#include <map>

namespace fx::customers {
namespace {

// Nine digits at most. The same ceiling serves metric.engineHours in readInput.
constexpr std::int64_t kMaxMileage = 999'999'999;

// A whole number given as a JSON number or as digits in a text (a leading minus refused as below
// zero); nothing for null or "". Refusals are ERR_{stem}_INVALID_TYPE_NUMBER, ERR_{stem}_MIN_VALUE
// and tooLarge, at the field's path.
std::optional<std::int64_t> wholeNumber(BodyReader& in, const json::value* v, const std::string& field,
                                        const std::string& stem, std::int64_t max, const std::string& tooLarge) {
  if (!v || v->is_null()) return std::nullopt;
  std::optional<std::int64_t> n;
  if (v->is_string()) {
    const std::string s(v->get_string());
    if (s.empty()) return std::nullopt;
    // The sign is stepped over for the digit check alone, so "-5" is read as -5 and refused below
    // as under zero, while "-" and "5km" leave n empty and are refused as no number. Fewer than 18
    // characters fit in 64 bits, so stoll cannot overflow.
    const std::size_t digits = s.front() == '-' ? 1 : 0;
    if (s.size() > digits && s.size() < 18 && s.find_first_not_of("0123456789", digits) == std::string::npos)
      n = std::stoll(s);
  } else {
    n = asInt64(*v);
  }
  if (!n) {
    in.fail(field, "ERR_" + stem + "_INVALID_TYPE_NUMBER");
    return std::nullopt;
  }
  if (*n < 0) {
    in.fail(field, "ERR_" + stem + "_MIN_VALUE");
    return std::nullopt;
  }
  if (*n > max) {
    in.fail(field, tooLarge);
    return std::nullopt;
  }
  return n;
}

std::optional<std::int64_t> wholeNumber(BodyReader& in, const json::object& o, const char* key, const std::string& field,
                                        std::int64_t max, const std::string& tooLarge) {
  // The stem is derived from the field's path here; mileage passes a fixed one instead, so that
  // its codes do not depend on where the value stood.
  return wholeNumber(in, o.if_contains(key), field, codePath(field), max, tooLarge);
}

// Mileage, wherever it is given (the metric or the type's MILEAGE field), follows one rule.
constexpr const char* kMileageTooLarge = "Mileage value is too large";
std::optional<std::int64_t> mileage(BodyReader& in, const json::value* v, const std::string& field) {
  // A negative reading is ERR_MILEAGE_MIN_VALUE whether it came as metric.mileage_in or as
  // fieldValues.0.value; just the path differs.
  return wholeNumber(in, v, field, "MILEAGE", kMaxMileage, kMileageTooLarge);
}

// Unlike wholeNumber this reports nothing: a text such as "-3" or "x7" counts as no id at all, and
// the caller decides whether a missing id matters.
std::optional<std::int64_t> idOf(const json::value* v) {
  if (!v || v->is_null()) return std::nullopt;
  if (v->is_string()) {
    const std::string s(v->get_string());
    if (!s.empty() && s.size() < 18 && s.find_first_not_of("0123456789") == std::string::npos) return std::stoll(s);
    return std::nullopt;
  }
  return asInt64(*v);
}

// Anything but a text, and an empty text, gives no name. A name over 100 bytes is cut instead of
// refused.
std::optional<std::string> nameOf(const json::value* v) {
  if (!v || !v->is_string()) return std::nullopt;
  std::string s(v->get_string());
  if (s.size() > 100) s.resize(100);
  return s.empty() ? std::nullopt : std::optional(s);
}

// The owner is kept apart from the fields because createVehicle alone uses it; an update that
// sends customerUuid does not move the vehicle.
struct Input {
  std::optional<std::string> customerUuid;
  VehicleFields fields;
};

// Reads {mech: {...}} or the bare record. Only fields present in the body change on update.
Input readInput(db::Conn& c, std::int64_t accountId, const json::value& body, const VehicleFields* current) {
  const json::value* record = &body;
  if (const auto* o = body.if_object(); o && o->contains("mech")) {
    record = &o->at("mech");
    if (!record->is_object()) invalid("mech", "ERR_MECH_DETAILS_REQUIRED");
  }
  BodyReader in(*record);
  const auto& o = record->as_object();
  Input out;
  auto& f = out.fields;
  if (current) f = *current;
  out.customerUuid = in.text("customerUuid");

  if (in.has("serialNumber")) {
    auto s = in.text("serialNumber", {.max = 64});
    if (s) for (auto& ch : *s) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    // An empty text clears the number. Storing it as nothing, not as "", lets updateVehicle
    // compare it with the stored value without seeing a false change.
    f.serialNumber = s && !s->empty() ? s : std::nullopt;
  }
  if (in.has("modelYear")) {
    // The ceiling moves with the UTC clock: during 2025 the highest year accepted is 2027.
    const int nextYear = static_cast<int>(std::chrono::year_month_day(std::chrono::floor<std::chrono::days>(
                                              std::chrono::system_clock::now())).year()) + 2;
    f.modelYear = wholeNumber(in, o, "modelYear", "modelYear", nextYear, "ERR_MODELYEAR_MAX_VALUE");
  }
  if (in.has("model")) {
    // Make and model are replaced as one. Clearing all four first means that a null model empties
    // them, and that a new model without an id does not keep the id of the old one.
    f.makeId = f.modelId = std::nullopt;
    f.makeName = f.modelName = std::nullopt;
    if (const auto* m = in.raw("model")) {
      if (!m->is_object()) {
        in.fail("model", "ERR_MODEL_INVALID_TYPE_OBJECT");
      } else {
        const auto& mo = m->as_object();
        f.modelId = idOf(mo.if_contains("id"));
        f.modelName = nameOf(mo.if_contains("name"));
        if (const auto* make = mo.if_contains("make"); make && make->is_object()) {
          f.makeId = idOf(make->as_object().if_contains("id"));
          f.makeName = nameOf(make->as_object().if_contains("name"));
        }
        // A model is refused unless its make is known by id or by name. A make without a model
        // passes.
        if (!f.makeId && !f.makeName && (f.modelId || f.modelName)) in.fail("model.make", "ERR_MAKEID_REQUIRED");
      }
    }
  }
  if (in.has("type")) {
    const auto* t = in.raw("type");
    std::optional<std::int64_t> typeId;
    // Both {"type": {"id": 7}} and {"type": 7} give 7. When no id can be read, the type the
    // vehicle already has stays.
    if (t && t->is_object()) typeId = idOf(t->as_object().if_contains("id"));
    else typeId = idOf(t);
    if (typeId) {
      if (!equipment::type(c, accountId, *typeId)) in.fail("type", "ERR_TYPE_INVALID");
      else f.typeId = typeId;
    }
  }
  // Reached on create without a type, or for a record stored without one: the account's first type
  // is taken, so that the field list below has a type to go by.
  if (!f.typeId) f.typeId = equipment::firstTypeId(c, accountId);

  if (const auto* m = in.raw("metric")) {
    if (!m->is_object()) {
      in.fail("metric", "ERR_METRIC_INVALID_TYPE_OBJECT");
    } else {
      const auto& mo = m->as_object();
      auto metric = in.object("metric");
      f.hasMetric = true;
      // Each key is tested for presence, not for a value: a missing key keeps what is stored,
      // while "mileage_in": null clears it.
      if (mo.contains("license")) f.license = metric->text("license", {.max = 32});
      if (mo.contains("unit")) f.unit = metric->text("unit", {.max = 32});
      if (mo.contains("mileage_in")) f.mileageIn = mileage(in, mo.if_contains("mileage_in"), "metric.mileage_in");
      if (mo.contains("mileage_out")) f.mileageOut = mileage(in, mo.if_contains("mileage_out"), "metric.mileage_out");
      if (mo.contains("engineHours")) f.engineHours = wholeNumber(in, mo, "engineHours", "metric.engineHours", kMaxMileage, "ERR_METRIC_ENGINEHOURS_MAX_VALUE");
    }
  } else if (in.has("metric")) {
    // The key is there but holds no value, so all the readings are cleared, in contrast to a body
    // that does not mention metric.
    f.license = f.unit = std::nullopt;
    f.mileageIn = f.mileageOut = f.engineHours = std::nullopt;
  }

  // The type's fields by id, with their purpose.
  std::map<std::int64_t, std::string> purposes;
  if (f.typeId)
    for (const auto& field : equipment::fields(c, accountId, *f.typeId))
      purposes[field.at("id").as_int64()] = field.at("purpose").as_string().c_str();

  std::map<std::string, std::string> byPurpose;  // values the body gives for linked fields
  if (const auto* values = in.raw("fieldValues")) {
    if (!values->is_array()) {
      in.fail("fieldValues", "ERR_FIELDVALUES_INVALID_TYPE_ARRAY");
    } else {
      // The list is replaced as a whole: a field the body leaves out of fieldValues is gone after
      // the update. Without the key, the stored list stays.
      f.fieldValues.clear();
      for (std::size_t i = 0; i < values->as_array().size(); ++i) {
        const auto& v = values->as_array()[i];
        if (!v.is_object()) continue;
        const auto& vo = v.as_object();
        auto fieldId = idOf(vo.if_contains("equipmentFieldId"));
        // The id may stand in the entry itself or inside a nested "field" object; the first form
        // wins.
        if (!fieldId)
          if (const auto* nested = vo.if_contains("field"); nested && nested->is_object())
            fieldId = idOf(nested->as_object().if_contains("id"));
        if (!fieldId || !purposes.contains(*fieldId)) continue;  // a field of another type: nothing to keep
        const auto* raw = vo.if_contains("value");
        std::string value;
        if (raw && raw->is_string()) value = raw->get_string();
        else if (raw && raw->is_number()) value = json::serialize(*raw);
        if (value.size() > 255) value.resize(255);
        const auto& purpose = purposes[*fieldId];
        const bool numeric = purpose == "MILEAGE";
        if (numeric) {
          // Passing through a number gives one spelling, so "00120" is kept as "120". A refused or
          // empty reading becomes "".
          const auto n = mileage(in, raw, "fieldValues." + std::to_string(i) + ".value");
          value = n ? std::to_string(*n) : "";
        }
        // Empty values are not entered, so blanking a linked field does not erase the vehicle's
        // own value; the last loop fills the blank from the vehicle again. If two fields share a
        // purpose, the later non-empty one counts.
        if (!value.empty()) byPurpose[purpose] = value;
        f.fieldValues.push_back({*fieldId, value, numeric});
      }
    }
  }
  // Has to come before the settling below, which assumes that the values read so far were
  // accepted.
  in.check();

  // Mileage, registration, engine hours and serial number are both a field of the type and a value of
  // the vehicle. A body may carry both; the one it changed wins (the field, when it changed both).
  const auto* metricBody = in.raw("metric");
  // Asks whether the body itself named the metric key. The value in f cannot tell, since on update
  // it may come from storage.
  auto given = [&](const char* key) { return metricBody && metricBody->is_object() && metricBody->as_object().contains(key); };
  auto number = [](const std::string& s) -> std::optional<std::int64_t> {
    // Twelve digits are far inside 64 bits, so stoll cannot overflow; a sign, a blank or a letter
    // gives nothing.
    if (s.empty() || s.size() > 12 || s.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return std::stoll(s);
  };
  // Hour meters show tenths: "1250.5" or "1250,5" is 1250 whole hours; the field keeps what was typed.
  auto wholeHours = [&](const std::string& s) -> std::optional<std::int64_t> {
    const auto point = s.find_first_of(".,");
    if (point == std::string::npos) return number(s);
    const auto tenths = s.substr(point + 1);
    // A separator needs digits after it: "1250." gives nothing, and so does ".5", whose whole part
    // is empty.
    if (tenths.empty() || tenths.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    return number(s.substr(0, point));
  };
  auto settle = [](auto& value, const auto& stored, const auto& fromField, bool inBody) {
    if (!fromField) return;
    // The metric wins in one case: it changed and the field did not. With 100 stored, metric 150
    // and field 100 give 150; metric 100 and field 150 give 150; metric 150 and field 160 give
    // 160.
    if (!inBody || value == stored || fromField != stored) value = fromField;
  };
  // Blank on create, so any usable field value differs from it and wins over the metric.
  const VehicleFields stored = current ? *current : VehicleFields{};
  if (byPurpose.contains("MILEAGE")) settle(f.mileageIn, stored.mileageIn, number(byPurpose["MILEAGE"]), given("mileage_in"));
  if (byPurpose.contains("ENGINE_HOURS"))
    settle(f.engineHours, stored.engineHours, wholeHours(byPurpose["ENGINE_HOURS"]), given("engineHours"));
  if (byPurpose.contains("REGISTRATION"))
    settle(f.license, stored.license, std::optional<std::string>(byPurpose["REGISTRATION"]), given("license"));
  if (byPurpose.contains("SERIAL_NUMBER")) {
    auto serial = byPurpose["SERIAL_NUMBER"];
    // Stored serial numbers are in upper case; without this, the same number typed in lower case
    // would look like a change and win over the body's own serialNumber.
    for (auto& ch : serial) ch = static_cast<char>(std::toupper(static_cast<unsigned char>(ch)));
    settle(f.serialNumber, stored.serialNumber, std::optional<std::string>(serial), in.has("serialNumber"));
  }
  // The linked fields then say what the vehicle says.
  for (auto& fv : f.fieldValues) {
    auto& value = fv.value;
    // An id that is not among the type's fields, possible when the stored list is kept while the
    // type changes, gets an empty purpose here and its value is left alone.
    const auto& purpose = purposes[fv.fieldId];
    if (purpose == "MILEAGE" && f.mileageIn) value = std::to_string(*f.mileageIn);
    // A reading finer than whole hours, or words the metric could not take while it stayed the same,
    // are kept as typed.
    if (purpose == "ENGINE_HOURS" && f.engineHours) {
      const auto typed = wholeHours(value);
      // With 1250 hours, "1250.5" stays as typed; once the hours become 1300 it turns into "1300".
      // A text such as "n/a" stays while the hours equal the stored ones, and an empty value is
      // always filled in.
      const bool keep = typed ? *typed == *f.engineHours : !value.empty() && f.engineHours == stored.engineHours;
      if (!keep) value = std::to_string(*f.engineHours);
    }
    if (purpose == "REGISTRATION" && f.license) value = *f.license;
    if (purpose == "SERIAL_NUMBER" && f.serialNumber) value = *f.serialNumber;
  }
  return out;
}

// The starting point of an update and the yardstick for what the body changed. It must cover
// whatever readInput may leave untouched, since the update writes the whole set of fields back.
VehicleFields currentFields(db::Conn& c, const db::Row& r) {
  VehicleFields f;
  f.serialNumber = r.optText("serial_number");
  f.modelYear = r.optInteger("model_year");
  f.makeId = r.optInteger("make_id");
  f.makeName = r.optText("make_name");
  f.modelId = r.optInteger("model_id");
  f.modelName = r.optText("model_name");
  f.typeId = r.optInteger("type_id");
  f.license = r.optText("license");
  f.unit = r.optText("unit");
  f.mileageIn = r.optInteger("mileage_in");
  f.mileageOut = r.optInteger("mileage_out");
  f.engineHours = r.optInteger("engine_hours");
  for (const auto& v : vehicle_sql::fieldValues(c, r.integer("id"))) {
    // A value stored as a number is preferred over its text and written in plain digits, the same
    // form readInput produces.
    const auto number = v.optInteger("number_value");
    f.fieldValues.push_back({v.integer("field_id"), number ? std::to_string(*number) : v.optText("value").value_or(""),
                             v.text("purpose") == "MILEAGE"});
  }
  return f;
}

// The row is used right after the check, so notFound must not return.
db::Row found(db::Conn& c, std::int64_t accountId, const std::string& ref) {
  auto r = vehicle_sql::byRef(c, accountId, ref);
  if (!r) notFound("ERR_MECH_NOT_FOUND");
  return *r;
}

json::object vehicleOn(db::Conn& c, std::int64_t accountId, const std::string& ref) {
  return vehicleJson(c, accountId, found(c, accountId, ref));
}

json::object vehicleDataOn(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const std::string& ref) {
  const auto row = found(c, accountId, ref);
  // A saved sheet is returned as it is, without asking the catalogue again. Saved JSON that is not
  // an object, an array for example, falls through and the sheet is built anew.
  if (const auto stored = vehicle_sql::vehicleData(c, accountId, row.integer("id"))) {
    auto v = parseOr(*stored, json::object{});
    if (v.is_object()) return v.as_object();
  }
  auto sheet = emptySheet();
  if (const auto serial = row.optText("serial_number"))
    if (const auto decoded = cat.decode(*serial)) sheet = decoded->sheet;
  // Fill what the record knows and the decoder did not.
  if (textOf(sheet, "year").empty() && !row.isNull("model_year")) sheet["year"] = std::to_string(row.integer("model_year"));
  // Decoded values take precedence; the record fills gaps. A make or model known to neither is set
  // to "", whereas the year is left as it was.
  if (textOf(sheet, "make").empty()) sheet["make"] = row.optText("make_name").value_or("");
  if (textOf(sheet, "model").empty()) sheet["model"] = row.optText("model_name").value_or("");
  // Saving here makes the first read also a write, and later reads skip the decoder.
  vehicle_sql::setVehicleData(c, row.integer("id"), json::serialize(sheet));
  return sheet;
}

}  // namespace

json::object getVehicle(db::Database& db, std::int64_t accountId, const std::string& ref) {
  auto c = db.lease();
  return getVehicle(c, accountId, ref);
}

json::object getVehicle(db::Conn& c, std::int64_t accountId, const std::string& ref) { return vehicleOn(c, accountId, ref); }

json::object createVehicle(db::Database& db, std::int64_t accountId, const json::value& body) {
  return db::inTransaction(db, [&](db::Conn& c) { return createVehicle(c, accountId, body); });
}

// Opens and commits nothing, so a caller can make the vehicle and its own records succeed or fail
// together.
json::object createVehicle(db::Conn& c, std::int64_t accountId, const json::value& body) {
  const auto in = readInput(c, accountId, body, nullptr);
  if (!in.customerUuid || !isUuid(*in.customerUuid)) invalid("customerUuid", "ERR_CUSTOMER_UUID_INVALID");
  // Lower case before the lookup, so the owner is found whichever case the client sent.
  const auto customer = lower(*in.customerUuid);
  const auto uuid = newUuid();
  vehicle_sql::insert(c, accountId, customerId(c, accountId, customer), uuid, in.fields);
  return vehicleOn(c, accountId, uuid);
}

json::object updateVehicle(db::Database& db, std::int64_t accountId, const std::string& ref, const json::value& body) {
  auto c = db.lease();
  db::Tx tx(c);
  const auto row = found(c, accountId, ref);
  // Read inside the transaction and before the update, because the serial number comparison below
  // needs the old value.
  const auto current = currentFields(c, row);
  const auto in = readInput(c, accountId, body, &current);
  vehicle_sql::update(c, row.integer("id"), in.fields);
  // The sheet was read from the VIN: another VIN (a typo mended, or one given at last) reads it anew.
  if (in.fields.serialNumber != current.serialNumber) vehicle_sql::setVehicleData(c, row.integer("id"), std::nullopt);
  // Commits the fields and the dropped sheet together, so a new serial number is never stored
  // beside the old one's sheet. The answer is read afterwards, by the row's uuid.
  tx.commit();
  return vehicleOn(c, accountId, row.text("uuid"));
}

void deleteVehicle(db::Database& db, std::int64_t accountId, const std::string& ref) {
  auto c = db.lease();
  db::Tx tx(c);
  const auto id = found(c, accountId, ref).integer("id");
  // Checked in the same transaction as the removal. When several things block it, just the first
  // code is reported.
  if (const auto codes = deletionBlockers(Deletion::vehicle, c, accountId, id); !codes.empty()) conflict(codes.front());
  vehicle_sql::remove(c, id);
  tx.commit();
}

json::object customerVehicles(db::Database& db, std::int64_t accountId, const std::string& customerUuid) {
  auto c = db.lease();
  json::array items;
  // The customer is resolved within the account first; one without vehicles gives an empty items
  // array.
  for (const auto& r : vehicle_sql::ofCustomer(c, accountId, customerId(c, accountId, customerUuid)))
    items.push_back(vehicleJson(c, accountId, r));
  return json::object{{"items", std::move(items)}};
}

json::object vehiclePage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query) {
  // The query is parsed before a connection is leased, so a refused one does not occupy any.
  const auto q = db::parseListQuery(query, vehicle_sql::listSpec());
  auto c = db.lease();
  return vehicle_sql::page(c, accountId, q);
}

json::object vehicleData(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& ref) {
  auto c = db.lease();
  return vehicleDataOn(c, cat, accountId, ref);
}

json::object patchVehicleData(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& ref,
                              const std::string& code, const json::value& body) {
  BodyReader in(body);
  const auto* raw = in.raw("value");
  // A missing or null value stays "", which is how an entry is emptied; the number 300 is stored
  // as the text "300".
  std::string value;
  if (raw && raw->is_string()) value = raw->get_string();
  else if (raw && raw->is_number()) value = json::serialize(*raw);
  else if (raw) in.fail("value", "ERR_VALUE_INVALID_TYPE_STRING");
  // Too long is refused here, whereas readInput cuts field values at the same 255 bytes.
  if (value.size() > 255) in.fail("value", "ERR_VALUE_MAX_LENGTH");
  in.check();
  auto c = db.lease();
  // Builds and saves the sheet if the vehicle has none yet, so a patch also works before the first
  // read.
  auto sheet = vehicleDataOn(c, cat, accountId, ref);
  // An unknown code ends the call before the second save, leaving the sheet as it was.
  if (!setSheetValue(sheet, code, value)) invalid("code", "ERR_CODE_INVALID_ENUM");
  vehicle_sql::setVehicleData(c, found(c, accountId, ref).integer("id"), json::serialize(sheet));
  return sheet;
}

}  // namespace fx::customers
