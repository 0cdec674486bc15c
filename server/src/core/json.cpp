/*
 * Turns loosely typed JSON values into C++ ones and carries decimals as text. On the way in,
 * parseExactJson rewrites the text so that fractions and exponents are already strings when
 * Boost.JSON reads them. On the way out, toJsonText walks the value itself, so that finite doubles
 * are printed without an exponent. The two are not inverses: a decimal read as a string is written
 * back as a string.
 */
#include "core/json.h"

#include <charconv>
#include <cmath>

namespace fx {

std::optional<std::int64_t> asInt64(const json::value& v) {
  if (v.is_int64()) return v.get_int64();
  if (v.is_uint64()) {
    if (v.get_uint64() > static_cast<std::uint64_t>(INT64_MAX)) return std::nullopt;
    return static_cast<std::int64_t>(v.get_uint64());
  }
  if (v.is_double()) {
    const double d = v.get_double();
    // A double holds whole numbers exactly up to 2^53, about 9.007e15, so this limit keeps the
    // cast exact and well inside int64: 12.0 gives 12, 12.5 gives nothing.
    if (!std::isfinite(d) || std::floor(d) != d || std::fabs(d) > 9.0e15) return std::nullopt;
    return static_cast<std::int64_t>(d);
  }
  return std::nullopt;
}

std::string textOf(const json::object& o, std::string_view key) {
  const auto* v = o.if_contains(key);
  return v && v->is_string() ? std::string(v->get_string()) : std::string();
}

json::value parseOr(std::string_view text, json::value fallback) {
  boost::system::error_code ec;
  auto v = json::parse(text, ec);
  return ec ? fallback : v;
}

json::value orNull(const std::optional<std::string>& s) {
  if (!s) return nullptr;
  return json::string(*s);
}

namespace {

// The length of the JSON number at the start of s (RFC 8259 grammar), or 0.
std::size_t numberLength(std::string_view s) {
  std::size_t i = 0;
  auto digits = [&] {
    const auto from = i;
    while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
    return i > from;
  };
  if (i < s.size() && s[i] == '-') ++i;
  // A leading zero ends the integer part. For "012" the length is 1, the rest is copied as a
  // second token, and the parser sees "012" unchanged and refuses it.
  if (i < s.size() && s[i] == '0') ++i;
  else if (!digits()) return 0;
  if (i < s.size() && s[i] == '.') {
    ++i;
    if (!digits()) return 0;
  }
  if (i < s.size() && (s[i] == 'e' || s[i] == 'E')) {
    ++i;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) ++i;
    if (!digits()) return 0;
  }
  return i;
}

void write(const json::value& v, std::string& out) {
  switch (v.kind()) {
    case json::kind::object: {
      out.push_back('{');
      bool first = true;
      for (const auto& [k, x] : v.get_object()) {
        if (!first) out.push_back(',');
        first = false;
        out += json::serialize(k);
        out.push_back(':');
        write(x, out);
      }
      out.push_back('}');
      return;
    }
    case json::kind::array: {
      out.push_back('[');
      bool first = true;
      for (const auto& x : v.get_array()) {
        if (!first) out.push_back(',');
        first = false;
        write(x, out);
      }
      out.push_back(']');
      return;
    }
    case json::kind::double_: {
      const double d = v.get_double();
      // Room for the longest fixed form: 1e308 takes 309 digits, and the smallest doubles take
      // some 325 characters with their leading zeros.
      char buf[400];
      const auto [end, ec] = std::isfinite(d) ? std::to_chars(buf, buf + sizeof buf, d, std::chars_format::fixed)
                                              : std::to_chars_result{buf, std::errc::invalid_argument};
      if (ec == std::errc()) out.append(buf, end);
      else out += json::serialize(v);
      return;
    }
    case json::kind::string: out += json::serialize(v.get_string()); return;
    default: out += json::serialize(v); return;
  }
}

}  // namespace

json::value parseExactJson(std::string_view text, boost::system::error_code& ec, std::size_t maxDepth) {
  std::string quoted;
  quoted.reserve(text.size() + 16);
  for (std::size_t i = 0; i < text.size();) {
    const char c = text[i];
    if (c == '"') {  // copy the string through, escapes included
      const auto start = i++;
      while (i < text.size() && text[i] != '"') i += text[i] == '\\' ? 2 : 1;
      // An escape moves i by two, so an unterminated string can push it past the end; the clamp
      // keeps it in range and the parser reports the error.
      i = std::min(i + 1, text.size());
      quoted.append(text.substr(start, i - start));
      continue;
    }
    if (c == '-' || (c >= '0' && c <= '9')) {
      const auto n = numberLength(text.substr(i));
      const auto token = text.substr(i, n ? n : 1);
      // 12.50 becomes "12.50" and keeps its last zero, while 12 passes through as an integer. A
      // malformed number such as "1." has length 0, so it is copied on character by character,
      // unquoted, for the parser to refuse.
      if (n && token.find_first_of(".eE") != std::string_view::npos) quoted.append("\"").append(token).append("\"");
      else quoted.append(token);
      i += token.size();
      continue;
    }
    quoted.push_back(c);
    ++i;
  }
  json::parse_options opt;
  opt.max_depth = maxDepth;
  return json::parse(quoted, ec, {}, opt);
}

std::string toJsonText(const json::value& v) {
  std::string out;
  write(v, out);
  return out;
}

}  // namespace fx
