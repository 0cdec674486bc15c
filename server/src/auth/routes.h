#pragma once
#include "app/services.h"
#include "http/router.h"

namespace fx::auth {

// Sign-up, sign-in, sessions and the people of a workspace; also sets the services' authenticator.
void registerRoutes(http::Router& r, app::Services& s);

}  // namespace fx::auth
