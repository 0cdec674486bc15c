#pragma once
// Verification of minisign signatures: the prehashed algorithm ("ED", BLAKE2b-512 of the file) and
// the legacy one ("Ed", the file itself), the key id, and the signed trusted comment.
#include <array>
#include <cstdint>
#include <string>
#include <string_view>

namespace fx::shell::updater {

struct PublicKey {
  std::array<std::uint8_t, 8> keyId{};
  std::array<std::uint8_t, 32> key{};

  // From the base64 text of a minisign public-key file (comment line, then the key line).
  static PublicKey fromBase64File(std::string_view base64);
};

// Checks `signatureBase64` (the base64 text of a .minisig file) over `message`; returns the trusted
// comment. Throws UpdateError when anything does not hold.
std::string verify(std::string_view message, std::string_view signatureBase64, const PublicKey& key);

}  // namespace fx::shell::updater
