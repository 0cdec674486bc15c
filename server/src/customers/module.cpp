// Customers and their vehicles: records, equipment types, makes and models, VIN decoding and scanning.
#include "app/module.h"
#include "app/services.h"
#include "customers/customer_repository.h"
#include "customers/demo.h"
#include "customers/equipment.h"
#include "customers/routes.h"
#include "customers/vehicle_repository.h"

namespace fx::customers {

// Hands the application this area's hooks. Designated initializers must follow the order in which
// app::Module declares its fields. Default equipment has two hooks, one run at start with the
// database and one for each new workspace.
app::Module module() {
  return {
      .name = "customers",
      .routes = registerRoutes,
      .onStart = [](app::Services& s) { equipment::ensureDefaultsEverywhere(s.db); },
      .onWorkspaceCreated = equipment::ensureDefaults,
      .search = {{"clients", customer_sql::search}},
      .deletionFigures =
          [](db::Conn& c, std::int64_t accountId) {
            // Both counts are limited to the given account.
            return json::object{{"customers", customer_sql::count(c, accountId)},
                                {"mechs", vehicle_sql::count(c, accountId)}};
          },
      .demo = addSampleRecords,
  };
}

}  // namespace fx::customers
