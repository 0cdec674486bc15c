#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::catalogue {
void registerRoutes(http::Router& r, app::Services& s);
}
