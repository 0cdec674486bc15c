/*
 * Hashes and checks passwords with libsodium's Argon2id. The cost is chosen only when hashing, so
 * hashes made under one PasswordCost still verify after a switch to the other.
 */
#include "auth/passwords.h"

#include <sodium.h>

#include <stdexcept>

namespace fx::auth {
namespace {
std::pair<unsigned long long, std::size_t> limits(PasswordCost c) {
  if (c == PasswordCost::min) return {crypto_pwhash_OPSLIMIT_MIN, crypto_pwhash_MEMLIMIT_MIN};
  return {crypto_pwhash_OPSLIMIT_INTERACTIVE, crypto_pwhash_MEMLIMIT_INTERACTIVE};
}
}  // namespace

std::string hashPassword(std::string_view password, PasswordCost cost) {
  char out[crypto_pwhash_STRBYTES];
  const auto [ops, mem] = limits(cost);
  if (crypto_pwhash_str_alg(out, password.data(), password.size(), ops, mem, crypto_pwhash_ALG_ARGON2ID13) != 0)
    throw std::runtime_error("password hashing ran out of memory");
  return out;
}

bool verifyPassword(std::string_view encodedHash, std::string_view password) {
  // The copy supplies the terminating zero that a string_view need not have.
  const std::string h(encodedHash);
  return crypto_pwhash_str_verify(h.c_str(), password.data(), password.size()) == 0;
}

void verifyAgainstNothing(std::string_view password, PasswordCost cost) {
  // Hashed once and kept, one per cost, since a verification takes as long as the cost stored in
  // the hash dictates.
  static const std::string dummyInteractive = hashPassword("no such user", PasswordCost::interactive);
  static const std::string dummyMin = hashPassword("no such user", PasswordCost::min);
  verifyPassword(cost == PasswordCost::min ? dummyMin : dummyInteractive, password);
}

}  // namespace fx::auth
