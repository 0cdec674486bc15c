/*
 * Checks and takes apart 17-character vehicle identification numbers, and matches them against
 * pattern keys. Callers normalise first: apart from normalise and valid, the functions index
 * straight into the text and expect upper case. For table lookups, descriptor builds the string
 * that keyMatches tests, and keyWeight ranks the keys that match. Nothing here keeps state.
 */
#include "customers/vin.h"

#include <cctype>

namespace fx::customers::vin {
namespace {
int transliterate(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  // Both tables run in step, with I, O and Q left out: S is at index 15 and so counts 2. Other
  // characters count 0.
  static constexpr std::string_view letters = "ABCDEFGHJKLMNPRSTUVWXYZ";
  static constexpr int values[] = {1, 2, 3, 4, 5, 6, 7, 8, 1, 2, 3, 4, 5, 7, 9, 2, 3, 4, 5, 6, 7, 8, 9};
  const auto i = letters.find(c);
  return i == std::string_view::npos ? 0 : values[i];
}
// Position 9 weighs 0, so the check digit does not influence its own calculation.
constexpr int kWeights[17] = {8, 7, 6, 5, 4, 3, 2, 10, 0, 9, 8, 7, 6, 5, 4, 3, 2};
}  // namespace

bool inAlphabet(char c) { return (c >= '0' && c <= '9') || (c >= 'A' && c <= 'Z' && c != 'I' && c != 'O' && c != 'Q'); }

std::optional<std::string> normalise(std::string_view text) {
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.front()))) text.remove_prefix(1);
  while (!text.empty() && std::isspace(static_cast<unsigned char>(text.back()))) text.remove_suffix(1);
  // Measured after trimming; a blank inside the text counts towards the 17 and then fails the
  // alphabet test.
  if (text.size() != 17) return std::nullopt;
  std::string out;
  for (char c : text) {
    const char u = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (!inAlphabet(u)) return std::nullopt;
    out.push_back(u);
  }
  return out;
}

char checkDigit(std::string_view vin) {
  int sum = 0;
  for (std::size_t i = 0; i < 17 && i < vin.size(); ++i) sum += transliterate(vin[i]) * kWeights[i];
  // Seventeen ones add up to 89, and 89 % 11 is 1, so the digit is '1'. Remainder 10 has no single
  // digit and becomes 'X'.
  const int r = sum % 11;
  return r == 10 ? 'X' : static_cast<char>('0' + r);
}

bool usesCheckDigit(std::string_view vin) { return !vin.empty() && vin[0] >= '1' && vin[0] <= '5'; }

// Normalises by itself, so raw input is fine. Outside first characters 1 to 5, the form alone
// decides.
bool valid(std::string_view vin) {
  const auto n = normalise(vin);
  return n && (!usesCheckDigit(*n) || (*n)[8] == checkDigit(*n));
}

std::vector<int> modelYears(std::string_view vin, int latestYear) {
  if (vin.size() < 10) return {};
  static constexpr std::string_view codes = "ABCDEFGHJKLMNPRSTVWXY123456789";
  const auto i = codes.find(vin[9]);
  if (i == std::string_view::npos) return {};
  // Thirty codes make one cycle: 'L' at index 10 means 1990 or 2020. With a letter in position 7
  // and latestYear 2026 the result is 2020, 1990; 'Y' gives just 2000, as 2030 is too late.
  const int earlier = 1980 + static_cast<int>(i), later = earlier + 30;
  const bool letter = std::isalpha(static_cast<unsigned char>(vin[6])) != 0;
  std::vector<int> out;
  for (int y : letter ? std::vector<int>{later, earlier} : std::vector<int>{earlier, later})
    if (y <= latestYear) out.push_back(y);
  return out;
}

std::string wmi(std::string_view vin) {
  // A VIN starting "1A9" with "012" in positions 12 to 14 gives "1A9012".
  if (vin.size() >= 14 && vin[2] == '9') return std::string(vin.substr(0, 3)) + std::string(vin.substr(11, 3));
  return std::string(vin.substr(0, 3));
}

std::string descriptor(std::string_view vin) {
  if (vin.size() < 17) return {};
  // Position 9 is left out, as the check digit says nothing about the vehicle.
  return std::string(vin.substr(3, 5)) + "|" + std::string(vin.substr(9, 8));
}

// Each step uses up one descriptor character, a whole set included. A key longer than the
// descriptor or with an unclosed set fails; an empty key matches everything.
bool keyMatches(std::string_view key, std::string_view d) {
  std::size_t k = 0, i = 0;
  while (k < key.size()) {
    if (i >= d.size()) return false;
    const char c = d[i];
    if (key[k] == '[') {
      const auto close = key.find(']', k);
      if (close == std::string_view::npos) return false;
      const auto set = key.substr(k + 1, close - k - 1);
      bool hit = false;
      for (std::size_t j = 0; j < set.size(); ++j) {
        // In "A-CX" the first three characters form a range and X stands alone. A "-" with nothing
        // after it is an ordinary character.
        if (j + 2 < set.size() && set[j + 1] == '-') {
          hit = hit || (c >= set[j] && c <= set[j + 2]);
          j += 2;
        } else {
          hit = hit || c == set[j];
        }
      }
      if (!hit) return false;
      k = close + 1;
    } else {
      if (key[k] != '*' && key[k] != c) return false;
      ++k;
    }
    ++i;
  }
  return true;
}

// "AB[1-3]*|C" weighs 4: A, B, the set and C. The "|" is a separator and adds nothing.
int keyWeight(std::string_view key) {
  int w = 0;
  for (std::size_t k = 0; k < key.size(); ++k) {
    if (key[k] == '[') {
      k = key.find(']', k);
      if (k == std::string_view::npos) break;
      ++w;
    } else if (key[k] != '*' && key[k] != '|') {
      ++w;
    }
  }
  return w;
}

}  // namespace fx::customers::vin
