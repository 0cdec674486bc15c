// Work orders: the records, their numbering, the board positions and the two status catalogues.
#include "app/module.h"
#include "app/services.h"
#include "workorders/demo.h"
#include "workorders/routes.h"
#include "workorders/statuses.h"
#include "workorders/worksheet_repository.h"

namespace fx::workorders {

app::Module module() {
  return {
      .name = "workorders",
      .routes = registerRoutes,
      .onStart = [](app::Services& s) { addDefaultStatusesEverywhere(s.db); },
      .onWorkspaceCreated = addDefaultStatuses,
      .search = {{"workorders", worksheet_sql::search}},
      .deletionFigures =
          [](db::Conn& c, std::int64_t accountId) {
            return json::object{{"worksheets", worksheet_sql::count(c, accountId)}};
          },
      .demo = addSampleWorksheets,
  };
}

}  // namespace fx::workorders
