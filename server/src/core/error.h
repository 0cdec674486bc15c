#pragma once
// The one exception type for expected refusals. Everything else that escapes a handler is a bug:
// the pipeline logs it with the correlation id and answers INTERNAL.
#include <boost/json/value.hpp>
#include <stdexcept>
#include <string>
#include <string_view>

namespace fx {

enum class ErrorType {
  BAD_REQUEST, VALIDATION, UNAUTHORIZED, FORBIDDEN, NOT_FOUND, CONFLICT, RATE_LIMIT,
  UNDEFINED, INTERNAL, DATABASE, API_ERROR, NETWORK_ERROR, UPGRADE_REQUIRED
};

std::string_view toString(ErrorType t);
int defaultStatus(ErrorType t);

class ApiError : public std::runtime_error {
 public:
  ApiError(ErrorType type, std::string message, boost::json::value details = nullptr)
      : std::runtime_error(message), type_(type), details_(std::move(details)) {}

  ErrorType type() const { return type_; }
  const boost::json::value& details() const { return details_; }
  int status() const { return status_ ? status_ : defaultStatus(type_); }
  const std::string& code() const { return code_; }

  // Status other than the type's default (for example a credential refusal that must not be a 401).
  ApiError& withStatus(int s) { status_ = s; return *this; }
  // The authentication code carried by UNAUTHORIZED answers (AUTH_...).
  ApiError& withCode(std::string c) { code_ = std::move(c); return *this; }

 private:
  ErrorType type_;
  boost::json::value details_;
  int status_ = 0;
  std::string code_;
};

// Shorthands for the common refusals.
[[noreturn]] void notFound(std::string message = "NOT_FOUND");
[[noreturn]] void forbidden(std::string message = "FORBIDDEN");
[[noreturn]] void conflict(std::string code);
[[noreturn]] void badRequest(std::string message);
[[noreturn]] void unauthorized(std::string message, std::string authCode);
// A single-field validation refusal: message and the one detail carry the code.
[[noreturn]] void invalid(std::string field, std::string code);
// A body or part larger than its limit (413, ERR_PAYLOAD_TOO_LARGE).
ApiError payloadTooLarge(boost::json::value details = nullptr);

}  // namespace fx
