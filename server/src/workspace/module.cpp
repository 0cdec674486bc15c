// The workspace: its record and preferences, business profile, onboarding, saved views, the global
// search, the support contact and the health check.
#include "app/module.h"
#include "workspace/routes.h"

namespace fx::workspace {

app::Module module() { return {.name = "workspace", .routes = registerRoutes}; }

}  // namespace fx::workspace
