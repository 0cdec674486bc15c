#include "http/context.h"

#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"

#include <boost/json.hpp>

namespace fx::http {

const Principal& Context::user() const {
  if (!principal) unauthorized("No token provided", "AUTH_NO_TOKEN");
  return *principal;
}

const std::string& Context::param(std::string_view name) const {
  const auto it = params.find(name);
  if (it == params.end()) throw std::logic_error("route has no parameter " + std::string(name));
  return it->second;
}

std::string Context::uuidParam(std::string_view name) const {
  const std::string v = param(name);
  if (!isUuid(v)) notFound();
  return lower(v);
}

boost::json::value Context::json() const {
  if (req.body.size() > maxJsonBody) throw payloadTooLarge();
  if (req.body.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
  boost::system::error_code ec;
  boost::json::parse_options opt;
  opt.max_depth = 64;
  auto v = boost::json::parse(req.body, ec, {}, opt);
  if (ec) throw ApiError(ErrorType::BAD_REQUEST, "ERR_INVALID_JSON", boost::json::object{{"reason", ec.message()}});
  return v;
}

}  // namespace fx::http
