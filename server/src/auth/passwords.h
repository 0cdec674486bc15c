#pragma once
// Argon2id password hashes (the encoded form carries its own salt and cost).
#include <string>
#include <string_view>

namespace fx::auth {

enum class PasswordCost { interactive, min };

std::string hashPassword(std::string_view password, PasswordCost cost);
bool verifyPassword(std::string_view encodedHash, std::string_view password);
// Spends the same effort as a real check, so an unknown user name answers in the same time.
void verifyAgainstNothing(std::string_view password, PasswordCost cost);

}  // namespace fx::auth
