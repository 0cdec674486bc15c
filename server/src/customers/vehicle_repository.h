#pragma once
// SQL for vehicles ("mechs") and their field values. Every statement is scoped to one workspace.
#include "core/json.h"
#include "db/database.h"
#include "db/list_query.h"

#include <optional>
#include <string>
#include <vector>

namespace fx::customers {

// The value of one field of the vehicle's type; a numeric one (mileage) is stored and answered as a
// whole number, "" being none.
struct FieldValue {
  std::int64_t fieldId = 0;
  std::string value;
  bool numeric = false;
};

struct VehicleFields {
  std::optional<std::string> serialNumber;
  std::optional<std::int64_t> modelYear;
  std::optional<std::int64_t> makeId, modelId;
  std::optional<std::string> makeName, modelName;
  std::optional<std::int64_t> typeId;
  std::optional<std::string> license, unit;
  std::optional<std::int64_t> mileageIn, mileageOut, engineHours;
  bool hasMetric = false;
  std::vector<FieldValue> fieldValues;
};

namespace vehicle_sql {
// By uuid, or by the integer id written as digits.
std::optional<db::Row> byRef(db::Conn& c, std::int64_t accountId, const std::string& ref);
std::int64_t insert(db::Conn& c, std::int64_t accountId, std::int64_t customerId, const std::string& uuid,
                    const VehicleFields& f);
void update(db::Conn& c, std::int64_t id, const VehicleFields& f);
void remove(db::Conn& c, std::int64_t id);
// The specification sheet saved with the vehicle, as JSON; nothing when none is.
std::optional<std::string> vehicleData(db::Conn& c, std::int64_t accountId, std::int64_t id);
// The specification sheet as JSON; nullopt forgets it (it is read again from the VIN).
void setVehicleData(db::Conn& c, std::int64_t id, const std::optional<std::string>& json);
// field_id, value, number_value, purpose, name of each value, in the type's order.
std::vector<db::Row> fieldValues(db::Conn& c, std::int64_t vehicleId);
std::vector<db::Row> ofCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId);
json::object page(db::Conn& c, std::int64_t accountId, const db::ListQuery& q);
const db::ListSpec& listSpec();
// The vehicles of a workspace.
std::int64_t count(db::Conn& c, std::int64_t accountId);
// The vehicles of one customer.
std::int64_t countOfCustomer(db::Conn& c, std::int64_t accountId, std::int64_t customerId);
}  // namespace vehicle_sql

// The answer form of a vehicle row: type with its fields, field values in nested form, metric,
// customer and display name.
json::object vehicleJson(db::Conn& c, std::int64_t accountId, const db::Row& r);
std::string displayName(const std::optional<std::int64_t>& year, const std::string& make, const std::string& model,
                        const std::string& typeName);

}  // namespace fx::customers
