// Time logs: clocking in and out on a work order's tasks, the logs' list, their editing, and the time
// they give the tasks (hours worked, labour-time standards).
#include "app/module.h"
#include "timelogs/routes.h"

namespace fx::timelogs {

app::Module module() { return {.name = "timelogs", .routes = registerRoutes}; }

}  // namespace fx::timelogs
