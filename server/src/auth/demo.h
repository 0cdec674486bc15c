#pragma once
#include "app/services.h"

namespace fx::auth {
// On a server with no user yet: a workspace, its FULL_ADMIN "demo" with a random password printed
// once, and the modules' sample records.
void createDemoIfEmpty(app::Services& s);
}  // namespace fx::auth
