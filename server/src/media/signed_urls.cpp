#include "media/signed_urls.h"

#include "core/crypto.h"

#include <charconv>

namespace fx::media {

SignedUrls::SignedUrls(std::string_view serverSecret)
    : key_(crypto::hmacSha256(serverSecret, "ferrovex media addresses")) {}

std::string SignedUrls::sign(std::string_view name, std::int64_t expires) const {
  return crypto::base64UrlEncode(crypto::hmacSha256(key_, std::string(name) + "\n" + std::to_string(expires)));
}

std::string SignedUrls::url(std::string_view name, std::int64_t nowSeconds) const {
  const auto expires = (nowSeconds / kStep + 2) * kStep;
  return "/media/" + std::string(name) + "?expires=" + std::to_string(expires) + "&signature=" + sign(name, expires);
}

bool SignedUrls::valid(std::string_view name, std::string_view expires, std::string_view signature,
                       std::int64_t nowSeconds) const {
  std::int64_t at = 0;
  const auto [end, ec] = std::from_chars(expires.data(), expires.data() + expires.size(), at);
  if (ec != std::errc() || end != expires.data() + expires.size() || at < nowSeconds) return false;
  return crypto::equalConstantTime(sign(name, at), signature);
}

}  // namespace fx::media
