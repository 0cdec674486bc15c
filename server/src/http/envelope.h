#pragma once
#include "core/error.h"
#include "http/message.h"

namespace fx::http {

// The one place every error answer is built: {message, type, source, details?, timestamp,
// correlationId, statusCode, code?}.
Response errorResponse(const ApiError& e, const std::string& correlationId);

}  // namespace fx::http
