/*
 * Checks that a signed access token is accepted during its lifetime and that each kind of bad
 * token is refused with its own TokenProblem. One genuine token is verified, then cut into its
 * parts, which are recombined with forged ones and verified by the same object.
 */
#include "auth/access_tokens.h"

#include "core/crypto.h"

#include <gtest/gtest.h>

namespace fx::auth {
namespace {

// Returns the dot-separated part i, counted from 0. For the last part find returns npos, so the
// length runs past the end and substr stops at the end of the token.
std::string part(const std::string& token, int i) {
  std::size_t start = 0;
  for (int k = 0; k < i; ++k) start = token.find('.', start) + 1;
  return token.substr(start, token.find('.', start) - start);
}

TEST(AccessTokens, AcceptsOnlyTheirOwnUnexpiredSignature) {
  AccessTokens tokens("key-one-0123456789-0123456789", 900);
  const auto t = tokens.issue("u-1", "a-1", "s-1", 1000);
  TokenProblem p;
  const auto claims = tokens.verify(t, 1500, p);
  ASSERT_TRUE(claims);
  EXPECT_EQ(claims->userUuid, "u-1");
  // Issued at 1000 with a lifetime of 900, so it expires at 1900.
  EXPECT_EQ(claims->expiresAt, 1900);

  const std::string header = part(t, 0), payload = part(t, 1), sig = part(t, 2);
  const auto forged = crypto::base64UrlEncode(R"({"sub":"u-2","acc":"a-1","sid":"s-1","iat":1000,"exp":99999})");
  const auto noneHeader = crypto::base64UrlEncode(R"({"alg":"none","typ":"JWT"})");
  const auto hs512 = crypto::base64UrlEncode(R"({"alg":"HS512","typ":"JWT"})");
  const std::pair<std::string, TokenProblem> cases[] = {
      {t, TokenProblem::expired},                                   // checked at 1900+
      {header + "." + forged + "." + sig, TokenProblem::badSignature},
      {noneHeader + "." + payload + ".", TokenProblem::malformed},
      {noneHeader + "." + payload, TokenProblem::malformed},
      {hs512 + "." + payload + "." + sig, TokenProblem::malformed},
      {AccessTokens("another-key-0123456789-01234").issue("u-1", "a-1", "s-1", 1000), TokenProblem::badSignature},
      {"not a token", TokenProblem::malformed},
      {t + ".extra", TokenProblem::malformed},
  };
  for (const auto& [token, problem] : cases) {
    // 1900 is exactly the expiry time, so the first case shows that a token is already refused in
    // that second.
    EXPECT_FALSE(tokens.verify(token, 1900, p)) << token;
    EXPECT_EQ(p, problem) << token;
  }
}

}  // namespace
}  // namespace fx::auth
