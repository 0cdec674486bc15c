#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::workorders {

void registerRoutes(http::Router& r, app::Services& s);
// Lines, totals, vehicles' recommendations and dictation (entry_routes.cpp).
void registerEntryRoutes(http::Router& r, app::Services& s);

}  // namespace fx::workorders
