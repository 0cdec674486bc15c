// Access tokens as the Authorization header brings them. The first byte picks how the rest is used:
// even, as the token itself (forgeries, truncations, bad encodings); odd, as a header and a claims text
// (split at the first newline) signed with the server's key, so the claims reader is reached as well.
// A token is accepted only with HS256, a good signature, a subject, a session and a future expiry.
#include "auth/access_tokens.h"
#include "core/crypto.h"
#include "fuzz_support.h"

#include <boost/json.hpp>

#include <cstdint>

using namespace fx;

namespace {
constexpr std::int64_t kNow = 1'800'000'000;
const std::string kKey = "fuzz-signing-key-0123456789-0123456789";
}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  crypto::init();
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size == 0) return 0;
  const auth::AccessTokens tokens(kKey);
  const std::string rest(reinterpret_cast<const char*>(data) + 1, size - 1);
  std::string token = rest;
  if (data[0] & 1) {
    const auto nl = rest.find('\n');
    const auto header = rest.substr(0, nl);
    const auto claims = nl == std::string::npos ? std::string() : rest.substr(nl + 1);
    const auto input = crypto::base64UrlEncode(header) + "." + crypto::base64UrlEncode(claims);
    token = input + "." + crypto::base64UrlEncode(crypto::hmacSha256(kKey, input));
  }

  auth::TokenProblem problem = auth::TokenProblem::none;
  std::optional<auth::AccessClaims> claims;
  fuzz::refusalsOnly([&] { claims = tokens.verify(token, kNow, problem); });
  if (!claims) {
    fuzz::check(problem != auth::TokenProblem::none, "refused without a reason");
    return 0;
  }
  fuzz::check(problem == auth::TokenProblem::none, "accepted with a problem");
  fuzz::check(!claims->userUuid.empty() && !claims->sessionUuid.empty() && claims->expiresAt > kNow,
              "accepted claims without a subject, a session or a future expiry");
  const auto dot = token.find('.');
  const auto header = crypto::base64UrlDecode(token.substr(0, dot));
  fuzz::check(header && boost::json::parse(*header).at("alg") == "HS256", "accepted another algorithm");
  fuzz::check(!auth::AccessTokens("another-key-0123456789-0123456789-0123").verify(token, kNow, problem),
              "accepted under another key");
  return 0;
}
