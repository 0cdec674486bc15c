#pragma once
// Reads fields out of a JSON body and collects every failed rule before refusing, with codes derived
// the way the interface derives them: ERR_<PATH>_REQUIRED, ERR_<PATH>_INVALID_TYPE_<KIND>,
// ERR_<PATH>_MIN_LENGTH, ERR_<PATH>_MAX_VALUE, ERR_<PATH>_INVALID_ENUM...
#include "core/money.h"

#include <boost/json/value.hpp>

#include <cstdint>
#include <initializer_list>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx {

struct TextRule {
  bool required = false;
  bool trim = true;
  std::size_t min = 0;  // in characters (UTF-8 code points)
  std::size_t max = 0;  // 0: no maximum
  std::string requiredCode;  // overrides the derived codes when set
  std::string minCode;
  std::string maxCode;
};

struct NumberRule {
  bool required = false;
  std::optional<double> min;
  std::optional<double> max;
  std::string minCode;
  std::string maxCode;
};

// "dateTime.timezone" -> "DATETIME_TIMEZONE"
std::string codePath(std::string_view path);
std::size_t utf8Length(std::string_view s);
// The first `count` characters of well-formed UTF-8 text.
std::string utf8Prefix(std::string_view s, std::size_t count);
// The text with every byte that does not belong to a well-formed UTF-8 sequence replaced by U+FFFD.
std::string validUtf8(std::string text);

class BodyReader {
 public:
  // A body that is not an object is refused at once (ERR_BODY_INVALID_TYPE_OBJECT).
  explicit BodyReader(const boost::json::value& body, std::string prefix = {});

  std::optional<std::string> text(std::string_view field, const TextRule& rule = {});
  std::optional<std::int64_t> integer(std::string_view field, const NumberRule& rule = {});
  std::optional<double> number(std::string_view field, const NumberRule& rule = {});
  std::optional<bool> boolean(std::string_view field, bool required = false);
  // An amount or quantity: a JSON number read exactly, or decimal text; empty text counts as absent.
  // Not a number: _INVALID_TYPE_NUMBER; beyond the range: _MAX_VALUE.
  std::optional<Money> money(std::string_view field, bool required = false);
  std::optional<std::string> oneOf(std::string_view field, std::initializer_list<std::string_view> values,
                                   bool required = false);
  // A nested object read by its own reader that reports into this one.
  std::optional<BodyReader> object(std::string_view field, bool required = false);
  // The raw value, when present and not null.
  const boost::json::value* raw(std::string_view field) const;
  bool has(std::string_view field) const;

  void fail(std::string_view field, std::string code);
  bool ok() const { return issues_->empty(); }
  // Throws VALIDATION with every collected issue; the message is the first code.
  void check() const;

 private:
  BodyReader(const boost::json::object& obj, std::string prefix, std::shared_ptr<std::vector<std::pair<std::string, std::string>>> issues);
  std::string path(std::string_view field) const;
  const boost::json::value* find(std::string_view field) const;

  const boost::json::object* obj_;
  std::string prefix_;
  std::shared_ptr<std::vector<std::pair<std::string, std::string>>> issues_;
};

}  // namespace fx
