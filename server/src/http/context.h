#pragma once
#include "core/principal.h"
#include "http/message.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <map>
#include <optional>
#include <string>

namespace fx::http {

// The largest JSON body read by default; uploads have their own limits.
inline constexpr std::size_t kMaxJsonBody = 1 << 20;

struct Context {
  const Request& req;
  std::map<std::string, std::string, std::less<>> params;  // path parameters
  std::string correlationId;
  std::optional<Principal> principal;
  std::size_t maxJsonBody = kMaxJsonBody;

  // The caller; only routes that require a session are handed a context with one.
  const Principal& user() const;
  std::int64_t account() const { return user().accountId; }
  const std::string& param(std::string_view name) const;
  // The path parameter as a lowercase uuid; anything else is a record that cannot exist (NOT_FOUND).
  std::string uuidParam(std::string_view name) const;
  // The path parameter as a positive integer id; anything else is a record that cannot exist (NOT_FOUND).
  std::int64_t idParam(std::string_view name) const;
  // The parsed JSON body; malformed JSON is refused (BAD_REQUEST, ERR_INVALID_JSON), and so is a body
  // over maxJsonBody whatever type it claims (413, ERR_PAYLOAD_TOO_LARGE). An empty body is null.
  boost::json::value json() const;
  // The same, with every number written with a fraction or an exponent kept as its text, for bodies
  // that carry amounts (read with Money, never through a binary double).
  boost::json::value jsonExact() const;
};

}  // namespace fx::http
