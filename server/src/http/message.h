#pragma once
// The request and answer as handlers see them: plain values, no transport types.
#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

namespace fx::http {

struct CaseInsensitiveLess {
  bool operator()(std::string_view a, std::string_view b) const;
  using is_transparent = void;
};
using Headers = std::map<std::string, std::string, CaseInsensitiveLess>;

struct Request {
  std::string method;  // upper case
  std::string target;  // as received: path and query
  std::string path;    // decoded path without the query
  std::vector<std::pair<std::string, std::string>> query;  // decoded, in order
  Headers headers;
  std::string body;
  std::string peer;  // remote address

  std::optional<std::string> header(std::string_view name) const;
  // The caller's address: the peer, or, when the peer is one of `trustedProxies`, the last address
  // of X-Forwarded-For that is not one of them (each proxy appends the address it heard from).
  std::string clientAddress(const std::set<std::string, std::less<>>& trustedProxies) const;
  // Sets target, path and query from a target as received; false when it is not a path with an
  // optional query (origin form).
  bool setTarget(std::string_view received);
  // The first query parameter of that name.
  std::optional<std::string> param(std::string_view name) const;
};

struct Response {
  int status = 200;
  Headers headers;
  std::string body;

  static Response json(const boost::json::value& v, int status = 200);
  static Response noContent();
  static Response bytes(std::string body, std::string contentType, int status = 200);
};

}  // namespace fx::http
