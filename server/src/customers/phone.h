#pragma once
#include <optional>
#include <string>
#include <string_view>

namespace fx::customers {

// The digits of a mobile number: "(", ")", "-", "+" and white space removed, then 7 to 15 digits;
// nothing when the number does not follow that rule.
std::optional<std::string> mobileDigits(std::string_view mobile);
// The form two numbers are compared by: a North American number written with its leading 1 is the
// same number as without it.
std::string mobileKey(const std::string& digits);

}  // namespace fx::customers
