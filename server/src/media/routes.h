#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::media {

void registerRoutes(http::Router& r, app::Services& s);

}  // namespace fx::media
