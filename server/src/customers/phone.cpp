/*
 * Reduces a written mobile number to its digits, and those to a key under which both spellings of
 * a North American number compare equal.
 */
#include "customers/phone.h"

#include <cctype>

namespace fx::customers {

std::optional<std::string> mobileDigits(std::string_view mobile) {
  std::string out;
  for (char c : mobile) {
    if (c == '(' || c == ')' || c == '-' || c == '+' || std::isspace(static_cast<unsigned char>(c))) continue;
    if (c < '0' || c > '9') return std::nullopt;
    out.push_back(c);
  }
  if (out.size() < 7 || out.size() > 15) return std::nullopt;
  return out;
}

std::string mobileKey(const std::string& digits) {
  // "15551234567" becomes "5551234567"; other lengths stay unchanged.
  if (digits.size() == 11 && digits.front() == '1') return digits.substr(1);
  return digits;
}

}  // namespace fx::customers
