#pragma once
#include <string>
#include <string_view>

namespace fx {

// A new public id: a lowercase version-7 uuid (time-ordered, so new rows land at the end of indexes).
std::string newUuid();
// True for the 8-4-4-4-12 lowercase or uppercase hexadecimal form.
bool isUuid(std::string_view s);

}  // namespace fx
