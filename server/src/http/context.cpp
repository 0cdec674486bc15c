/*
 * Gives handlers checked access to the caller, the path parameters and the JSON body of a request.
 * Bad input leaves by exception, so a handler that gets a value back can use it without testing it
 * again. Both JSON readers share parseBody and differ only in how numbers are kept.
 */
#include "http/context.h"

#include "core/json.h"
#include "core/text.h"
#include "core/error.h"
#include "core/ids.h"

#include <boost/json.hpp>

#include <charconv>

namespace fx::http {

const Principal& Context::user() const {
  if (!principal) unauthorized("No token provided", "AUTH_NO_TOKEN");
  return *principal;
}

const std::string& Context::param(std::string_view name) const {
  const auto it = params.find(name);
  // A name the route does not define is a programming error, not a client's, so it is not an
  // ApiError and the pipeline answers it as an internal failure.
  if (it == params.end()) throw std::logic_error("route has no parameter " + std::string(name));
  return it->second;
}

std::string Context::uuidParam(std::string_view name) const {
  const std::string v = param(name);
  if (!isUuid(v)) notFound();
  return lower(v);
}

std::int64_t Context::idParam(std::string_view name) const {
  const auto& v = param(name);
  std::int64_t id = 0;
  const auto [p, ec] = std::from_chars(v.data(), v.data() + v.size(), id);
  // from_chars stops at the first character that does not fit, so the end is compared too: "12abc"
  // is refused, as are "", "0", "-3" and a number too large for 64 bits.
  if (ec != std::errc() || p != v.data() + v.size() || id <= 0) notFound();
  return id;
}

namespace {

boost::json::value parseBody(const Context& ctx, bool exact) {
  if (ctx.req.body.size() > ctx.maxJsonBody) throw payloadTooLarge();
  if (ctx.req.body.find_first_not_of(" \t\r\n") == std::string::npos) return nullptr;
  boost::system::error_code ec;
  boost::json::parse_options opt;
  opt.max_depth = 64;
  auto v = exact ? parseExactJson(ctx.req.body, ec, opt.max_depth) : boost::json::parse(ctx.req.body, ec, {}, opt);
  if (ec) throw ApiError(ErrorType::BAD_REQUEST, "ERR_INVALID_JSON", boost::json::object{{"reason", ec.message()}});
  return v;
}

}  // namespace

boost::json::value Context::json() const { return parseBody(*this, false); }
boost::json::value Context::jsonExact() const { return parseBody(*this, true); }

}  // namespace fx::http
