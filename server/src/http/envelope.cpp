/*
 * Turns an ApiError into the JSON answer sent to the client, adding the current time and the
 * correlation id that ties it to the log.
 */
#include "http/envelope.h"

#include "core/time.h"

#include <boost/json.hpp>

namespace fx::http {
namespace {
// Types not listed here fall to "CLIENT", so a new server-side error type needs its own case.
std::string_view sourceOf(ErrorType t) {
  switch (t) {
    case ErrorType::INTERNAL:
    case ErrorType::DATABASE:
    case ErrorType::API_ERROR:
    case ErrorType::UNDEFINED: return "INTERNAL";
    case ErrorType::NETWORK_ERROR: return "NETWORK";
    default: return "CLIENT";
  }
}
}  // namespace

Response errorResponse(const ApiError& e, const std::string& correlationId) {
  boost::json::object body{
      {"message", e.what()},
      {"type", toString(e.type())},
      {"source", sourceOf(e.type())},
      {"timestamp", isoUtc(nowMs())},
      {"correlationId", correlationId},
      {"statusCode", e.status()},
  };
  // details and code are left out when empty, not sent as null or "".
  if (!e.details().is_null()) body["details"] = e.details();
  if (!e.code().empty()) body["code"] = e.code();
  auto r = Response::json(body, e.status());
  return r;
}

}  // namespace fx::http
