#pragma once
// Addresses of work-order files that only their workspace is handed. An image element cannot send the
// session's bearer header, so the address carries its own proof: an expiry and an HMAC of the stored
// name and that expiry, under a key derived from the server's secret. The list of a work order's
// media gives them to the workspace's members; anyone else, even knowing a file's name, is answered
// 404. An address stays the same for an hour (the browser's cache keeps working) and is good for one
// to two hours; the interface lists the media again when a page opens.
#include <cstdint>
#include <string>
#include <string_view>

namespace fx::media {

class SignedUrls {
 public:
  explicit SignedUrls(std::string_view serverSecret);
  // "/media/{name}?expires=...&signature=..." (relative to the API base), for a stored name.
  std::string url(std::string_view name, std::int64_t nowSeconds) const;
  // True for the signature of that name and expiry, when the expiry has not passed.
  bool valid(std::string_view name, std::string_view expires, std::string_view signature, std::int64_t nowSeconds) const;

  static constexpr std::int64_t kStep = 3600;

 private:
  std::string sign(std::string_view name, std::int64_t expires) const;
  std::string key_;
};

}  // namespace fx::media
