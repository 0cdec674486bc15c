#pragma once
#include "app/services.h"

namespace fx::app {
// On a database without users: a demo workspace, its sign-in printed once (the password is random).
void createDemoIfEmpty(Services& s);
}  // namespace fx::app
