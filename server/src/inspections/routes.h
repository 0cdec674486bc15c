/*
 * Declares the one call that adds the template and inspection endpoints to a router.
 */
#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::inspections {

void registerRoutes(http::Router& r, app::Services& s);

}  // namespace fx::inspections
