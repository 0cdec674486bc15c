#pragma once
#include "app/services.h"
#include "http/pipeline.h"
#include "http/router.h"

namespace fx::auth {

void registerRoutes(http::Router& r, app::Services& s);
// Checks the bearer token of a request (the pipeline's authenticator).
http::Authenticator authenticator(app::Services& s);

}  // namespace fx::auth
