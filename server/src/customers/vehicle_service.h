#pragma once
// Vehicles: the record's rules (serial numbers in upper case, mileage bounds, field values of the
// vehicle's type), owners inside the workspace, and the specification sheet kept per vehicle.
#include "core/json.h"
#include "db/database.h"

#include <string>
#include <utility>
#include <vector>

namespace fx::customers {

class Catalogue;

json::object getVehicle(db::Database& db, std::int64_t accountId, const std::string& ref);
// On the caller's connection (a work order answers its vehicle); NOT_FOUND outside the workspace.
json::object getVehicle(db::Conn& c, std::int64_t accountId, const std::string& ref);
json::object createVehicle(db::Database& db, std::int64_t accountId, const json::value& body);
// Inside the caller's transaction (the demo records; a work order made with its vehicle).
json::object createVehicle(db::Conn& c, std::int64_t accountId, const json::value& body);
json::object updateVehicle(db::Database& db, std::int64_t accountId, const std::string& ref, const json::value& body);
void deleteVehicle(db::Database& db, std::int64_t accountId, const std::string& ref);
json::object customerVehicles(db::Database& db, std::int64_t accountId, const std::string& customerUuid);
// One page of the list, filtered and sorted by the query's parameters.
json::object vehiclePage(db::Database& db, std::int64_t accountId,
                         const std::vector<std::pair<std::string, std::string>>& query);

// The sheet saved with the vehicle, else decoded from its serial number (and then saved).
json::object vehicleData(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& ref);
// Changes one entry of the sheet, named by its specification code (TRIM, ENGINE_TYPE...).
json::object patchVehicleData(db::Database& db, const Catalogue& cat, std::int64_t accountId, const std::string& ref,
                              const std::string& code, const json::value& body);

}  // namespace fx::customers
