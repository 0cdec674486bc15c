#pragma once
// Small text helpers shared by every part of the server.
#include <string>
#include <string_view>

namespace fx {

// ASCII letters in lower case; other bytes (UTF-8 included) as they are.
std::string lower(std::string_view s);
// Without the white space (spaces, tabs, line breaks) around it.
std::string_view trim(std::string_view s);

}  // namespace fx
