/*
 * Turns a request path into a response: the path is percent-decoded, tried against the table under
 * a few fallback names, and the first hit is returned with a MIME type taken from the name that
 * matched. Pages in HTML also get the security policy header.
 */
#include "assets/serve.h"

#include <boost/url/decode_view.hpp>
#include <boost/url/pct_string_view.hpp>

#include <algorithm>
#include <cctype>
#include <utility>

namespace fx::shell::assets {
namespace {

std::string decoded(std::string_view path) {
  const auto pct = boost::urls::make_pct_string_view(path);
  // A malformed escape, such as "%zz", leaves the whole path undecoded instead of failing the
  // request.
  if (!pct) return std::string(path);
  std::string out;
  for (const char c : pct->decode()) out.push_back(c);
  return out;
}

}  // namespace

std::string_view mimeType(std::string_view path) {
  static constexpr std::pair<std::string_view, std::string_view> types[] = {
      {"html", "text/html"},        {"htm", "text/html"},           {"js", "text/javascript"},
      {"mjs", "text/javascript"},   {"css", "text/css"},            {"json", "application/json"},
      {"webmanifest", "application/manifest+json"},                 {"map", "application/json"},
      {"svg", "image/svg+xml"},     {"png", "image/png"},           {"jpg", "image/jpeg"},
      {"jpeg", "image/jpeg"},       {"gif", "image/gif"},           {"webp", "image/webp"},
      {"avif", "image/avif"},       {"ico", "image/x-icon"},        {"woff", "font/woff"},
      {"woff2", "font/woff2"},      {"ttf", "font/ttf"},            {"otf", "font/otf"},
      {"eot", "application/vnd.ms-fontobject"},                     {"txt", "text/plain"},
      {"wasm", "application/wasm"}, {"pdf", "application/pdf"},     {"xml", "application/xml"},
  };
  const auto slash = path.rfind('/');
  const auto dot = path.rfind('.');
  // A dot before the last slash belongs to a directory: in "/v1.2/readme" the dot is at 3 and the
  // slash at 5, so there is no extension.
  if (dot == std::string_view::npos || (slash != std::string_view::npos && dot < slash)) return "application/octet-stream";
  std::string ext(path.substr(dot + 1));
  // Taking unsigned char matters: tolower is undefined for negative values, which bytes above 127
  // can be.
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  for (const auto& [e, type] : types)
    if (e == ext) return type;
  return "application/octet-stream";
}

platform::Served serve(const AssetTable& table, std::string_view path, std::string_view csp) {
  const auto p = decoded(path);
  // The order sets precedence: "/about" tries "/about", "/about.html", "/about/index.html", then
  // the entry page, so a missing asset also gets the entry page with status other than 404.
  for (const auto& candidate : {p, p + ".html", p + "/index.html", std::string("/index.html")}) {
    auto body = table.read(candidate);
    if (!body) continue;
    platform::Served s;
    // Typed by the candidate, not the request, so "/about" answered by "/index.html" is still
    // text/html.
    s.mime = std::string(mimeType(candidate));
    if (s.mime == "text/html") {
      s.mime += "; charset=utf-8";
      s.headers.emplace_back("Content-Security-Policy", csp);
    } else if (s.mime.starts_with("text/") || s.mime.ends_with("javascript") || s.mime.ends_with("json")) {
      s.mime += "; charset=utf-8";
    }
    s.body = std::move(*body);
    return s;
  }
  // Reached only when the table lacks "/index.html" itself.
  return {404, "text/plain; charset=utf-8", {}, "not found"};
}

}  // namespace fx::shell::assets
