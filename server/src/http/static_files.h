#pragma once
// The web edition: files under a root folder, looked up as P, P.html, P/index.html, then index.html
// (so every interface route opens the entry page). HTML pages carry the content security policy; every
// file says it may be framed by its own origin only, sends the origin alone as referrer to other
// sites, and, when the edition is served over HTTPS, that browsers must keep to HTTPS.
#include "http/message.h"

#include <filesystem>
#include <optional>
#include <string>

namespace fx::http {

inline constexpr std::string_view kContentSecurityPolicy =
    "default-src 'self' 'unsafe-inline' 'unsafe-eval'; connect-src 'self' https: http://localhost:* "
    "http://127.0.0.1:*; img-src 'self' data: https: blob:; style-src 'self' 'unsafe-inline' https:; "
    "font-src 'self' https: data:; script-src 'self' 'unsafe-inline' 'unsafe-eval'; frame-ancestors 'self'";

std::string mimeType(std::string_view path);

class StaticFiles {
 public:
  // strictTransport: the edition is served over HTTPS (Strict-Transport-Security).
  explicit StaticFiles(std::filesystem::path root, bool strictTransport = false);
  // Nothing when the root holds no index.html either.
  std::optional<Response> serve(std::string_view urlPath) const;

 private:
  std::optional<std::filesystem::path> resolve(std::string_view urlPath) const;
  std::filesystem::path root_;
  bool strictTransport_;
};

}  // namespace fx::http
