#pragma once
// Access tokens: JWT signed with HMAC-SHA256. Only HS256 is accepted; the signature is checked
// before the claims are read.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fx::auth {

struct AccessClaims {
  std::string userUuid;     // sub
  std::string accountUuid;  // acc
  std::string sessionUuid;  // sid
  std::int64_t issuedAt = 0;   // iat, seconds
  std::int64_t expiresAt = 0;  // exp, seconds
};

enum class TokenProblem { none, malformed, badSignature, expired };

class AccessTokens {
 public:
  AccessTokens(std::string key, std::int64_t lifetimeSeconds = 15 * 60);
  std::string issue(const std::string& userUuid, const std::string& accountUuid, const std::string& sessionUuid,
                    std::int64_t nowSeconds) const;
  // The claims, or why the token is refused.
  std::optional<AccessClaims> verify(std::string_view token, std::int64_t nowSeconds, TokenProblem& problem) const;
  std::int64_t lifetime() const { return lifetime_; }

 private:
  std::string key_;
  std::int64_t lifetime_;
};

}  // namespace fx::auth
