#pragma once
// Vehicle identification numbers: form, check digit, model year, and the pattern keys of the public
// VIN tables.
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::customers::vin {

// Upper case, surrounding blanks removed; 17 characters of the VIN alphabet (no I, O or Q), else nothing.
std::optional<std::string> normalise(std::string_view text);
bool inAlphabet(char c);
// The check digit position 9 must hold ('0'-'9' or 'X').
char checkDigit(std::string_view vin);
// North American VINs (first character 1 to 5) carry a check digit that must hold.
bool usesCheckDigit(std::string_view vin);
// A normalised VIN whose check digit holds where its region uses one.
bool valid(std::string_view vin);
// The model years position 10 may stand for, most likely first: position 7 holds a letter from 2010
// on for cars and light trucks, so a letter puts the later 30-year cycle first and a digit the
// earlier one. Years after `latestYear` are left out; empty for a code that is not a year.
std::vector<int> modelYears(std::string_view vin, int latestYear);
// The world manufacturer identifier: 3 characters, or 6 for small makers ("9" in position 3).
std::string wmi(std::string_view vin);
// Positions 4-8, "|", positions 10-17: what pattern keys are matched against.
std::string descriptor(std::string_view vin);
// A pattern key matches when it matches the start of the descriptor: "*" any character, "[..]" a
// set (ranges allowed), anything else itself.
bool keyMatches(std::string_view key, std::string_view descriptor);
// How specific a key is: the number of positions it pins down.
int keyWeight(std::string_view key);

}  // namespace fx::customers::vin
