/*
 * Declares the call that adds the time logs' addresses to the router.
 */
#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::timelogs {

void registerRoutes(http::Router& r, app::Services& s);

}  // namespace fx::timelogs
