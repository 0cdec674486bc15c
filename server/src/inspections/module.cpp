// Inspections: templates of checklists (settings) and the inspections of work orders, with their
// checkpoints' photos and the task lines their findings become.
#include "app/module.h"
#include "app/services.h"
#include "inspections/routes.h"
#include "inspections/templates.h"

namespace fx::inspections {

app::Module module() {
  return {
      .name = "inspections",
      .routes = registerRoutes,
      .onStart = [](app::Services& s) { addStarterTemplatesEverywhere(s.db); },
      .onWorkspaceCreated = addStarterTemplate,
  };
}

}  // namespace fx::inspections
