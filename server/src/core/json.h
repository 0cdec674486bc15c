#pragma once
// Small helpers over Boost.JSON used across subsystems.
#include <boost/json.hpp>

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace fx {

namespace json = boost::json;

// A whole number held by any JSON number kind, or nothing.
std::optional<std::int64_t> asInt64(const json::value& v);
// The member as text, or an empty text.
std::string textOf(const json::object& o, std::string_view key);
// Parses stored JSON text; unreadable text gives the fallback.
json::value parseOr(std::string_view text, json::value fallback);
// A nullable text column as JSON.
json::value orNull(const std::optional<std::string>& s);

// Parses JSON keeping every number written with a fraction or an exponent as its text (a string), so
// that amounts are read exactly (Money::fromJson) rather than through a binary double. Integers stay
// integers. Malformed JSON sets ec.
json::value parseExactJson(std::string_view text, boost::system::error_code& ec, std::size_t maxDepth = 64);
// JSON text with doubles written as plain decimals ("12.5", not "1.25E1").
std::string toJsonText(const json::value& v);

}  // namespace fx
