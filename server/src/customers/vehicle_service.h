#pragma once
// Vehicles: the record's rules (serial numbers in upper case, mileage bounds, field values of the
// vehicle's type), owners inside the workspace, and the specification sheet kept per vehicle.
#include "core/json.h"
#include "db/database.h"

#include <string>

namespace fx::customers {

class Catalogue;

json::object getVehicle(db::Conn& c, std::int64_t accountId, const std::string& ref);
json::object createVehicle(db::Conn& c, std::int64_t accountId, const json::value& body);
json::object updateVehicle(db::Conn& c, std::int64_t accountId, const std::string& ref, const json::value& body);
void deleteVehicle(db::Conn& c, std::int64_t accountId, const std::string& ref);
json::object customerVehicles(db::Conn& c, std::int64_t accountId, const std::string& customerUuid);

// The sheet saved with the vehicle, else decoded from its serial number (and then saved).
json::object vehicleData(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const std::string& ref);
// Changes one entry of the sheet, named by its specification code (TRIM, ENGINE_TYPE...).
json::object patchVehicleData(db::Conn& c, const Catalogue& cat, std::int64_t accountId, const std::string& ref,
                              const std::string& code, const json::value& body);

}  // namespace fx::customers
