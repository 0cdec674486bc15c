/*
 * Maps each ErrorType to its wire name and default HTTP status, and builds the ApiError for common
 * refusals. The helpers throw it themselves, except payloadTooLarge, which returns it for the
 * caller to throw. A status set with withStatus takes precedence over defaultStatus.
 */
#include "core/error.h"

#include <boost/json.hpp>

namespace fx {

std::string_view toString(ErrorType t) {
  switch (t) {
    case ErrorType::BAD_REQUEST: return "BAD_REQUEST";
    case ErrorType::VALIDATION: return "VALIDATION";
    case ErrorType::UNAUTHORIZED: return "UNAUTHORIZED";
    case ErrorType::FORBIDDEN: return "FORBIDDEN";
    case ErrorType::NOT_FOUND: return "NOT_FOUND";
    case ErrorType::CONFLICT: return "CONFLICT";
    case ErrorType::RATE_LIMIT: return "RATE_LIMIT";
    case ErrorType::UNDEFINED: return "UNDEFINED";
    case ErrorType::INTERNAL: return "INTERNAL";
    case ErrorType::DATABASE: return "DATABASE";
    case ErrorType::API_ERROR: return "API_ERROR";
    case ErrorType::NETWORK_ERROR: return "NETWORK_ERROR";
    case ErrorType::UPGRADE_REQUIRED: return "UPGRADE_REQUIRED";
  }
  // Reached only by a value outside the enumerators. The switch has no default, which lets a
  // compiler warn when a new type lacks a case.
  return "INTERNAL";
}

int defaultStatus(ErrorType t) {
  switch (t) {
    case ErrorType::BAD_REQUEST:
    case ErrorType::VALIDATION: return 400;
    case ErrorType::UNAUTHORIZED: return 401;
    case ErrorType::FORBIDDEN: return 403;
    case ErrorType::NOT_FOUND: return 404;
    case ErrorType::CONFLICT: return 409;
    case ErrorType::UPGRADE_REQUIRED: return 426;
    case ErrorType::RATE_LIMIT: return 429;
    case ErrorType::NETWORK_ERROR: return 503;
    // UNDEFINED, INTERNAL, DATABASE and API_ERROR end here, as would a new type without a case of
    // its own.
    default: return 500;
  }
}

void notFound(std::string message) { throw ApiError(ErrorType::NOT_FOUND, std::move(message)); }
void forbidden(std::string message) { throw ApiError(ErrorType::FORBIDDEN, std::move(message)); }
void conflict(std::string code) { throw ApiError(ErrorType::CONFLICT, std::move(code)); }
void badRequest(std::string message) { throw ApiError(ErrorType::BAD_REQUEST, std::move(message)); }
void unauthorized(std::string message, std::string authCode) {
  throw ApiError(ErrorType::UNAUTHORIZED, std::move(message)).withCode(std::move(authCode));
}
void invalid(std::string field, std::string code) {
  boost::json::array details;
  // The code is copied into the detail before the next statement moves it into the message;
  // swapping the two would leave the detail without it.
  details.push_back(boost::json::object{{"field", field}, {"message", code}});
  throw ApiError(ErrorType::VALIDATION, std::move(code), std::move(details));
}
ApiError payloadTooLarge(boost::json::value details) {
  // The type stays BAD_REQUEST, so only the status, 413 instead of 400, sets it apart from other
  // bad requests.
  return ApiError(ErrorType::BAD_REQUEST, "ERR_PAYLOAD_TOO_LARGE", std::move(details)).withStatus(413);
}

}  // namespace fx
