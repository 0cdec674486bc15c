/*
 * Reads typed fields out of a JSON body and collects what is wrong with them, with UTF-8 helpers
 * for counting, cutting and repairing text. A failed read records one issue under the field's
 * dotted path and returns nothing, so the caller can go on to the next field. Nested readers add
 * to the same list, and check throws a single ApiError with all of it. An absent optional field
 * also gives nothing but records no issue, so a caller must call check to tell the two apart.
 */
#include "core/text.h"
#include "core/validation.h"

#include "core/error.h"

#include <boost/json.hpp>

#include <cctype>
#include <cmath>

namespace fx {
namespace json = boost::json;

// Dots become underscores, but no break is put between words: address.postalCode gives
// ADDRESS_POSTALCODE.
std::string codePath(std::string_view path) {
  if (path.empty()) return "UNKNOWN";
  std::string out;
  out.reserve(path.size());
  for (char c : path) out.push_back(c == '.' ? '_' : static_cast<char>(std::toupper(static_cast<unsigned char>(c))));
  return out;
}

// Continuation bytes have the form 10xxxxxx, so counting the other bytes counts the code points of
// well-formed text: a two-byte letter counts as 1.
std::size_t utf8Length(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s)
    if ((c & 0xC0) != 0x80) ++n;
  return n;
}

std::string utf8Prefix(std::string_view s, std::size_t count) {
  std::size_t at = 0;
  for (std::size_t n = 0; at < s.size(); ++at) {
    // n goes up only at the first byte of a character, so in well-formed text the cut falls
    // between characters. Text with no more than `count` characters is returned whole.
    if ((static_cast<unsigned char>(s[at]) & 0xC0) != 0x80 && n++ == count) break;
  }
  return std::string(s.substr(0, at));
}

namespace {
// The length of the well-formed UTF-8 sequence at the start of s, or 0.
std::size_t sequenceLength(std::string_view s) {
  // s must not be empty; validUtf8 tests its position against the size before each call.
  const auto c = static_cast<unsigned char>(s[0]);
  if (c < 0x80) return 1;
  std::size_t n = 0;
  unsigned char lo = 0x80, hi = 0xBF;  // the second byte's range: no overlong forms, surrogates or > U+10FFFF
  // ED has to be tested before the E1 to EF range that contains it, or its narrower second byte
  // would be lost. Stray continuation bytes and the leads C0, C1 and F5 to FF begin no valid
  // sequence.
  if (c >= 0xC2 && c <= 0xDF) n = 2;
  else if (c == 0xE0) n = 3, lo = 0xA0;
  else if (c == 0xED) n = 3, hi = 0x9F;
  else if (c >= 0xE1 && c <= 0xEF) n = 3;
  else if (c == 0xF0) n = 4, lo = 0x90;
  else if (c == 0xF4) n = 4, hi = 0x8F;
  else if (c >= 0xF1 && c <= 0xF3) n = 4;
  else return 0;
  if (s.size() < n) return 0;
  const auto second = static_cast<unsigned char>(s[1]);
  if (second < lo || second > hi) return 0;
  for (std::size_t i = 2; i < n; ++i)
    if ((static_cast<unsigned char>(s[i]) & 0xC0) != 0x80) return 0;
  return n;
}
}  // namespace

std::string validUtf8(std::string text) {
  const std::string_view in = text;
  std::size_t i = 0;
  for (std::size_t n; i < in.size() && (n = sequenceLength(in.substr(i))) != 0;) i += n;
  if (i == in.size()) return text;  // the usual case: already well-formed, nothing copied
  std::string out(in.substr(0, i));
  while (i < in.size()) {
    const auto n = sequenceLength(in.substr(i));
    if (n) out.append(in.substr(i, n));
    else out += "\xEF\xBF\xBD";
    // After a bad byte only that byte is skipped, so a good character right behind it is kept: C3
    // 41 gives U+FFFD followed by "A".
    i += n ? n : 1;
  }
  return out;
}

namespace {
// The path items.price with "_REQUIRED" gives ERR_ITEMS_PRICE_REQUIRED.
std::string derived(std::string_view path, std::string_view suffix) {
  return "ERR_" + codePath(path) + std::string(suffix);
}
}  // namespace

BodyReader::BodyReader(const json::value& body, std::string prefix)
    : obj_(body.if_object()), prefix_(std::move(prefix)),
      issues_(std::make_shared<std::vector<std::pair<std::string, std::string>>>()) {
  // The reads below use obj_ without a null test, so a body that is not an object has to be
  // stopped here.
  if (!obj_) invalid(prefix_.empty() ? "body" : prefix_, derived(prefix_.empty() ? "body" : prefix_, "_INVALID_TYPE_OBJECT"));
}

// Keeps the address of obj, not a copy, so the parsed body must outlive the reader.
BodyReader::BodyReader(const json::object& obj, std::string prefix,
                       std::shared_ptr<std::vector<std::pair<std::string, std::string>>> issues)
    : obj_(&obj), prefix_(std::move(prefix)), issues_(std::move(issues)) {}

std::string BodyReader::path(std::string_view field) const {
  return prefix_.empty() ? std::string(field) : prefix_ + "." + std::string(field);
}

// An explicit null counts as absent here, while has still reports the member, so a caller can tell
// a field sent as null from one not sent.
const json::value* BodyReader::find(std::string_view field) const {
  const auto* v = obj_->if_contains(field);
  return (v && !v->is_null()) ? v : nullptr;
}

const json::value* BodyReader::raw(std::string_view field) const { return find(field); }
bool BodyReader::has(std::string_view field) const { return obj_->contains(field); }

void BodyReader::fail(std::string_view field, std::string code) { issues_->emplace_back(path(field), std::move(code)); }

std::optional<std::string> BodyReader::text(std::string_view field, const TextRule& rule) {
  const auto p = path(field);
  const auto* v = find(field);
  if (!v) {
    if (rule.required) fail(field, rule.requiredCode.empty() ? derived(p, "_REQUIRED") : rule.requiredCode);
    return std::nullopt;
  }
  if (!v->is_string()) {
    fail(field, derived(p, "_INVALID_TYPE_STRING"));
    return std::nullopt;
  }
  std::string s = std::string(rule.trim ? trim(v->get_string()) : std::string_view(v->get_string()));
  const auto len = utf8Length(s);
  // When the field is required or has a minimum, empty text is reported as missing and not as too
  // short. Otherwise it is returned as an empty string, which differs from the nothing of an
  // absent field.
  if (len == 0 && (rule.required || rule.min >= 1)) {
    fail(field, rule.requiredCode.empty() ? derived(p, "_REQUIRED") : rule.requiredCode);
    return std::nullopt;
  }
  if (len < rule.min && len > 0) {
    // The rule's own code comes first, then the fixed code for a password at the top level. A
    // nested user.password has the path USER_PASSWORD and gets the derived code.
    fail(field, !rule.minCode.empty() ? rule.minCode
                : codePath(p) == "PASSWORD" ? "ERR_PASSWORD_MIN" : derived(p, "_MIN_LENGTH"));
    return std::nullopt;
  }
  // A max of 0 means no upper limit. Lengths are in code points, not bytes.
  if (rule.max && len > rule.max) {
    fail(field, rule.maxCode.empty() ? derived(p, "_MAX_LENGTH") : rule.maxCode);
    return std::nullopt;
  }
  return s;
}

std::optional<double> BodyReader::number(std::string_view field, const NumberRule& rule) {
  const auto p = path(field);
  const auto* v = find(field);
  if (!v) {
    if (rule.required) fail(field, derived(p, "_REQUIRED"));
    return std::nullopt;
  }
  if (!v->is_number()) {
    fail(field, derived(p, "_INVALID_TYPE_NUMBER"));
    return std::nullopt;
  }
  const double d = v->to_number<double>();
  if (!std::isfinite(d)) {
    fail(field, derived(p, "_INVALID_TYPE_NUMBER"));
    return std::nullopt;
  }
  if (rule.min && d < *rule.min) {
    fail(field, rule.minCode.empty() ? derived(p, "_MIN_VALUE") : rule.minCode);
    return std::nullopt;
  }
  if (rule.max && d > *rule.max) {
    fail(field, rule.maxCode.empty() ? derived(p, "_MAX_VALUE") : rule.maxCode);
    return std::nullopt;
  }
  return d;
}

std::optional<std::int64_t> BodyReader::integer(std::string_view field, const NumberRule& rule) {
  const auto before = issues_->size();
  const auto d = number(field, rule);
  if (!d) return std::nullopt;
  // The value has passed through a double, so whole numbers past 9.0e15, near the point where
  // doubles stop holding each one, are refused as in asInt64. 3.0 is accepted as 3.
  if (std::floor(*d) != *d || std::fabs(*d) > 9.0e15) {
    if (issues_->size() == before) fail(field, derived(path(field), "_INVALID_TYPE_INTEGER"));
    return std::nullopt;
  }
  return static_cast<std::int64_t>(*d);
}

std::optional<Money> BodyReader::money(std::string_view field, bool required) {
  const auto* v = find(field);
  // A string of blanks counts as absent: an optional amount sent as "" gives nothing and no issue,
  // and a required one is reported as missing, not as a bad number.
  if (v && v->is_string() && std::string_view(v->get_string()).find_first_not_of(" \t") == std::string_view::npos) v = nullptr;
  if (!v) {
    if (required) fail(field, derived(path(field), "_REQUIRED"));
    return std::nullopt;
  }
  MoneyError why = MoneyError::none;
  const auto m = Money::fromJson(*v, &why);
  // Out of range on either side gives _MAX_VALUE, so a hugely negative amount does too.
  if (!m) fail(field, derived(path(field), why == MoneyError::outOfRange ? "_MAX_VALUE" : "_INVALID_TYPE_NUMBER"));
  return m;
}

std::optional<bool> BodyReader::boolean(std::string_view field, bool required) {
  const auto* v = find(field);
  if (!v) {
    if (required) fail(field, derived(path(field), "_REQUIRED"));
    return std::nullopt;
  }
  if (!v->is_bool()) {
    fail(field, derived(path(field), "_INVALID_TYPE_BOOLEAN"));
    return std::nullopt;
  }
  return v->get_bool();
}

std::optional<std::string> BodyReader::oneOf(std::string_view field, std::initializer_list<std::string_view> values,
                                             bool required) {
  // text records a missing field or a wrong type, so _INVALID_ENUM is added only for a string that
  // was read but is not in the list. The match is case-sensitive.
  const auto s = text(field, TextRule{.required = required});
  if (!s) return std::nullopt;
  for (auto v : values)
    if (v == *s) return s;
  fail(field, derived(path(field), "_INVALID_ENUM"));
  return std::nullopt;
}

std::optional<BodyReader> BodyReader::object(std::string_view field, bool required) {
  const auto* v = find(field);
  if (!v) {
    if (required) fail(field, derived(path(field), "_REQUIRED"));
    return std::nullopt;
  }
  if (!v->is_object()) {
    fail(field, derived(path(field), "_INVALID_TYPE_OBJECT"));
    return std::nullopt;
  }
  // The child takes the full path as its prefix, so city read under address is reported as
  // address.city.
  return BodyReader(v->get_object(), path(field), issues_);
}

void BodyReader::check() const {
  if (issues_->empty()) return;
  json::array details;
  for (const auto& [field, code] : *issues_) details.push_back(json::object{{"field", field}, {"message", code}});
  // The first issue recorded also gives the error its own code, so the order in which the caller
  // reads fields decides which code stands for the whole; the details keep that same order.
  throw ApiError(ErrorType::VALIDATION, issues_->front().second, std::move(details));
}

}  // namespace fx
