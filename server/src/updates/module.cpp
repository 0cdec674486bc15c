// Desktop program updates: the newest release for a platform, from the releases folder.
#include "app/module.h"
#include "updates/routes.h"

namespace fx::updates {

app::Module module() { return {.name = "updates", .routes = registerRoutes}; }

}  // namespace fx::updates
