#pragma once
// Small wrappers over libsodium: random tokens, hashes, base64url.
#include <optional>
#include <string>
#include <string_view>

namespace fx::crypto {

void init();  // once at start; safe to call again
// `bytes` random bytes written as unpadded base64url.
std::string randomToken(std::size_t bytes = 32);
std::string sha256Hex(std::string_view data);
// Raw 32-byte HMAC-SHA256.
std::string hmacSha256(std::string_view key, std::string_view data);
bool equalConstantTime(std::string_view a, std::string_view b);

std::string base64UrlEncode(std::string_view data);
// Unpadded base64url only; anything else yields nothing.
std::optional<std::string> base64UrlDecode(std::string_view text);

}  // namespace fx::crypto
