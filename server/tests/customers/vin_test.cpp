/*
 * Checks with small tables of cases how phone text becomes digits and a comparison key, and how a
 * VIN is cleaned, checked, dated and matched. The tests share no state. The pattern test works in
 * two steps: it cuts a descriptor out of one VIN, then tries each key against that descriptor.
 */
#include "customers/phone.h"
#include "customers/vin.h"

#include <gtest/gtest.h>

namespace fx::customers {
namespace {

TEST(Phone, MobileRule) {
  const std::pair<const char*, std::optional<std::string>> cases[] = {
      {"(418) 555-0199", "4185550199"}, {"+1 514 555 1234", "15145551234"}, {"555-12", std::nullopt},
      {"1234567", "1234567"},           {"1234567890123456", std::nullopt},  {"514.555.1234", std::nullopt},
      {"", std::nullopt},               {"+33 6 12 34 56 78", "33612345678"},
  };
  for (const auto& [text, digits] : cases) EXPECT_EQ(mobileDigits(text), digits) << text;
  // The 1 in front of a ten-digit number does not count in the key, but another leading digit,
  // such as the 3 below, does.
  EXPECT_EQ(mobileKey("15145551234"), mobileKey("5145551234"));
  EXPECT_NE(mobileKey("33612345678"), mobileKey("3612345678"));
}

TEST(Vin, FormAndCheckDigit) {
  EXPECT_EQ(vin::normalise(" 1hgcm82633a004352 "), "1HGCM82633A004352");
  for (const char* bad : {"1HGCM82633A00435", "1HGCM82633A0043521", "1HGCM8263IA004352", "1HGCM8263OA004352",
                          "1HGCM8263QA004352", "1HGCM82633A00435-"})
    EXPECT_FALSE(vin::normalise(bad)) << bad;
  // The weighted sum of this VIN is 311, and 311 mod 11 leaves 3, the character in position 9.
  EXPECT_EQ(vin::checkDigit("1HGCM82633A004352"), '3');
  EXPECT_TRUE(vin::valid("1HGCM82633A004352"));
  EXPECT_FALSE(vin::valid("1HGCM82643A004352"));  // North American: the check digit must hold
  EXPECT_TRUE(vin::valid("WBA3A5C51CF256651"));   // European: no check digit to hold
}

TEST(Vin, ModelYearCandidates) {
  // Position 10 is the year code and repeats every 30 years. Position 7 decides which candidate
  // comes first, and years past the second argument are dropped.
  EXPECT_EQ(vin::modelYears("1HGCM82633A004352", 2027), (std::vector<int>{2003}));  // 2033 is in the future
  EXPECT_EQ(vin::modelYears("2HGFC2F56KH512345", 2027), (std::vector<int>{2019, 1989}));  // letter in position 7
  EXPECT_EQ(vin::modelYears("JH4KA7561PC008269", 2027), (std::vector<int>{1993, 2023}));  // digit in position 7
  EXPECT_TRUE(vin::modelYears("1HGCM8263UA004352", 2027).empty());  // U is not a year code
}

TEST(Vin, PatternKeys) {
  const auto d = vin::descriptor("1HGCM82633A004352");
  // Positions 4 to 8, a bar, then positions 10 to 17: the check digit in position 9 is left out.
  EXPECT_EQ(d, "CM826|3A004352");
  EXPECT_EQ(vin::wmi("1HGCM82633A004352"), "1HG");
  // With a 9 in third place, positions 12 to 14 (here 123) are needed to tell the maker.
  EXPECT_EQ(vin::wmi("1G9ABCDE1FG123456"), "1G9123");
  const std::pair<const char*, bool> cases[] = {
      {"CM8", true},       {"CM826|3", true},   {"**826", true},     {"*****|*A", true},  {"[A-C]M", true},
      {"[D-F]M", false},   {"CM82[5-7]", true}, {"CM82[0-57-9]", false}, {"CM826|3A0043521", false},
      {"[ABC", false},
  };
  // A key may stop early but not outrun the descriptor. [0-57-9] means 0 to 5 or 7 to 9, so it
  // misses the 6.
  for (const auto& [key, hit] : cases) EXPECT_EQ(vin::keyMatches(key, d), hit) << key;
  EXPECT_GT(vin::keyWeight("CM826|3"), vin::keyWeight("*****|*A"));
  // The bracket and the M count one each, the stars nothing.
  EXPECT_EQ(vin::keyWeight("[A-C]M***"), 2);
}

}  // namespace
}  // namespace fx::customers
