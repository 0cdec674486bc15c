/*
 * Issues and checks signed access tokens of three base64url parts joined by dots: header, claims,
 * signature. issue() signs the first two parts with the key, and verify() recomputes that
 * signature over the received text before it parses the claims. Both take the current time from
 * the caller and depend otherwise on the key and lifetime given at construction.
 */
#include "auth/access_tokens.h"

#include "core/crypto.h"
#include "core/json.h"

#include <boost/json.hpp>

namespace fx::auth {

AccessTokens::AccessTokens(std::string key, std::int64_t lifetimeSeconds)
    : key_(std::move(key)), lifetime_(lifetimeSeconds) {}

std::string AccessTokens::issue(const std::string& userUuid, const std::string& accountUuid,
                                const std::string& sessionUuid, std::int64_t now) const {
  static const std::string header = crypto::base64UrlEncode(R"({"alg":"HS256","typ":"JWT"})");
  // With the default lifetime of 900 seconds, a token issued at 1000 carries exp 1900.
  const json::object claims{{"sub", userUuid}, {"acc", accountUuid}, {"sid", sessionUuid},
                            {"iat", now},      {"exp", now + lifetime_}};
  const auto signingInput = header + "." + crypto::base64UrlEncode(json::serialize(claims));
  return signingInput + "." + crypto::base64UrlEncode(crypto::hmacSha256(key_, signingInput));
}

std::optional<AccessClaims> AccessTokens::verify(std::string_view token, std::int64_t now,
                                                 TokenProblem& problem) const {
  // Preset for the early returns; only a bad signature, an expired token and success overwrite it.
  problem = TokenProblem::malformed;
  if (token.size() > 4096) return std::nullopt;
  const auto d1 = token.find('.');
  const auto d2 = d1 == std::string_view::npos ? d1 : token.find('.', d1 + 1);
  if (d2 == std::string_view::npos || token.find('.', d2 + 1) != std::string_view::npos) return std::nullopt;

  const auto headerText = crypto::base64UrlDecode(token.substr(0, d1));
  if (!headerText) return std::nullopt;
  boost::system::error_code ec;
  const auto header = json::parse(*headerText, ec);
  if (ec || !header.is_object()) return std::nullopt;
  const auto* alg = header.as_object().if_contains("alg");
  if (!alg || !alg->is_string() || alg->get_string() != "HS256") return std::nullopt;

  const auto sig = crypto::base64UrlDecode(token.substr(d2 + 1));
  // The signature covers the text up to the second dot exactly as received, so differences in JSON
  // formatting can't alter the outcome. Comparing in constant time hides how many leading bytes
  // matched.
  if (!sig || !crypto::equalConstantTime(*sig, crypto::hmacSha256(key_, token.substr(0, d2)))) {
    problem = TokenProblem::badSignature;
    return std::nullopt;
  }

  const auto payloadText = crypto::base64UrlDecode(token.substr(d1 + 1, d2 - d1 - 1));
  if (!payloadText) return std::nullopt;
  const auto payload = json::parse(*payloadText, ec);
  if (ec || !payload.is_object()) return std::nullopt;
  const auto& o = payload.as_object();
  auto text = [&](const char* k) -> std::string {
    const auto* v = o.if_contains(k);
    return v && v->is_string() ? std::string(v->get_string()) : std::string();
  };
  auto number = [&](const char* k) -> std::optional<std::int64_t> {
    const auto* v = o.if_contains(k);
    if (!v) return std::nullopt;
    return asInt64(*v);
  };
  AccessClaims c{text("sub"), text("acc"), text("sid"), number("iat").value_or(0), 0};
  const auto exp = number("exp");
  // A claim of the wrong type reads as empty, so a numeric sub is refused here like a missing one.
  if (c.userUuid.empty() || c.sessionUuid.empty() || !exp) return std::nullopt;
  c.expiresAt = *exp;
  // The second named by exp is already too late: with exp 1900 a token passes at 1899 and fails at
  // 1900.
  if (c.expiresAt <= now) {
    problem = TokenProblem::expired;
    return std::nullopt;
  }
  problem = TokenProblem::none;
  return c;
}

}  // namespace fx::auth
