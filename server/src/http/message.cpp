/*
 * Implements lookups on a received request and the building of common answers. setTarget fills the
 * path and query that routing and param later read, so it has to succeed before either is used.
 * Header names compare without regard to case through the map's ordering, for requests and
 * responses alike.
 */
#include "http/message.h"

#include "core/json.h"
#include "core/text.h"
#include "core/validation.h"

#include <boost/json.hpp>
#include <boost/url/parse.hpp>

#include <strings.h>

namespace fx::http {

bool CaseInsensitiveLess::operator()(std::string_view a, std::string_view b) const {
  const auto n = std::min(a.size(), b.size());
  // The views need not end in a zero byte, so the comparison is limited to the shorter length. On
  // a tie the shorter name sorts first: "Accept" comes before "Accept-Language".
  const int c = strncasecmp(a.data(), b.data(), n);
  return c < 0 || (c == 0 && a.size() < b.size());
}

std::string Request::clientAddress(const std::set<std::string, std::less<>>& trustedProxies) const {
  // A client can write anything in X-Forwarded-For, so the header counts only when the direct peer
  // is a listed proxy.
  if (!trustedProxies.contains(peer)) return peer;
  const auto forwarded = header("X-Forwarded-For");
  if (!forwarded) return peer;
  std::string_view rest = *forwarded;
  // Hops are read from the right, the end the proxies append to. With proxy P listed, "A, B, P"
  // gives B; A is never considered.
  while (!rest.empty()) {
    const auto comma = rest.rfind(',');
    const auto hop = trim(comma == std::string_view::npos ? rest : rest.substr(comma + 1));
    rest = comma == std::string_view::npos ? std::string_view() : rest.substr(0, comma);
    if (hop.empty()) continue;
    if (!trustedProxies.contains(hop)) return std::string(hop);
  }
  return peer;
}

std::optional<std::string> Request::header(std::string_view name) const {
  const auto it = headers.find(name);
  if (it == headers.end()) return std::nullopt;
  return it->second;
}

bool Request::setTarget(std::string_view received) {
  const auto parsed = boost::urls::parse_origin_form(received);
  // Parsing comes before any assignment, so a refused target leaves the request unchanged.
  if (!parsed) return false;
  target = std::string(received);
  path = parsed->path();
  query.clear();
  for (const auto& p : parsed->params()) query.emplace_back(p.key, p.value);
  return true;
}

std::optional<std::string> Request::param(std::string_view name) const {
  for (const auto& [k, v] : query)
    if (k == name) return v;
  return std::nullopt;
}

Response Response::json(const boost::json::value& v, int status) {
  Response r;
  r.status = status;
  r.headers["Content-Type"] = "application/json; charset=utf-8";
  // JSON travels as UTF-8, and the serializer copies strings byte for byte: text taken from a request
  // (a query parameter named in an error, a header) may not be UTF-8.
  r.body = validUtf8(toJsonText(v));  // doubles as plain decimals (amounts)
  return r;
}

Response Response::noContent() {
  Response r;
  r.status = 204;
  return r;
}

Response Response::bytes(std::string body, std::string contentType, int status) {
  Response r;
  r.status = status;
  r.headers["Content-Type"] = std::move(contentType);
  r.body = std::move(body);
  return r;
}

}  // namespace fx::http
