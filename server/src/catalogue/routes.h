#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::catalogue {
void registerRoutes(http::Router& r, app::Services& s);
// Catalogue services, labour times and the pricing matrix.
void registerServiceRoutes(http::Router& r, app::Services& s);
// Changing the catalogue takes a member of the staff; every member may read it.
const Principal& staff(const http::Context& ctx);
}
