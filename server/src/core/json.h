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

}  // namespace fx
