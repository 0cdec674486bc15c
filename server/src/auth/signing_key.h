#pragma once
// The key that signs access tokens, and the cost of password hashes, from the settings.
#include "app/config.h"
#include "auth/passwords.h"

#include <string>

namespace fx::auth {

// The setting, else a key generated once into the data folder (readable by the server's user only).
std::string signingKey(const app::Config& config);
PasswordCost passwordCost(const app::Config& config);

}  // namespace fx::auth
