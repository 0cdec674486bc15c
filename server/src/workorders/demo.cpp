/*
 * Fills the demo workspace with one work order per vehicle: it gathers the vehicles' uuids
 * customer by customer, then creates the orders on one connection and commits them together.
 */
#include "workorders/demo.h"

#include "customers/customer_service.h"
#include "customers/vehicle_service.h"
#include "workorders/statuses.h"
#include "workorders/worksheet_service.h"

namespace fx::workorders {

void addSampleWorksheets(app::Services& s, std::int64_t accountId) {
  // One work order on each of the demo customers' vehicles, across the groups of the board.
  const auto catalogue = statusCatalogue(s.db, Catalogue::worksheet, accountId);
  const char* references[] = {"PO-1042", "", "Flotte 7"};
  json::array vehicles;
  const auto customerList = customers::customerPage(s.db, accountId, {});
  for (const auto& customer : customerList.at("items").as_array()) {
    const std::string uuid(customer.at("uuid").as_string());
    const auto owned = customers::customerVehicles(s.db, accountId, uuid);
    for (const auto& vehicle : owned.at("items").as_array()) vehicles.push_back(vehicle.at("uuid"));
  }
  auto c = s.db.lease();
  db::Tx tx(c);
  for (std::size_t i = 0; i < vehicles.size(); ++i) {
    // Group and reference go round by vehicle: the first three take kGroups[0] to kGroups[2], and
    // the fourth (i = 3) starts again with the first group and PO-1042.
    const auto& group = catalogue.at(kGroups[i % 3]).as_array();
    // A group without statuses has no front() to take, so its vehicle gets no order.
    if (group.empty()) continue;
    createWorksheet(c, accountId,
                    json::object{{"statusId", group.front().at("id")},
                                 {"mech", json::object{{"uuid", vehicles[i]}}},
                                 {"poNumber", references[i % 3]}});
  }
  tx.commit();
}

}  // namespace fx::workorders
