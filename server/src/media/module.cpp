// Uploaded media: a work order's pictures, videos and documents (listed, added, deleted, served by
// signed addresses), and the other uploads served by names nobody can guess.
#include "app/module.h"
#include "media/routes.h"

namespace fx::media {

app::Module module() { return {.name = "media", .routes = registerRoutes}; }

}  // namespace fx::media
