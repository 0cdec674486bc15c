/*
 * Feeds a table of byte strings to validUtf8 and compares the results: well-formed text, an
 * embedded NUL included, comes back unchanged, while ill-formed input gets one replacement
 * character per offending byte, so the three bytes of a surrogate give three.
 */
#include "core/validation.h"

#include <gtest/gtest.h>

namespace fx {
namespace {

TEST(Utf8, IllFormedBytesBecomeReplacementCharacters) {
  const std::string r = "\xEF\xBF\xBD";
  struct Case { std::string in, out; };
  // Splitting "\xD5" from "50011" keeps the digits out of the hex escape; the explicit length 3
  // keeps the NUL from ending the last string.
  const Case cases[] = {
      {"plain ascii", "plain ascii"},
      {"Côté \xE2\x82\xAC \xF0\x9F\x9A\x97", "Côté \xE2\x82\xAC \xF0\x9F\x9A\x97"},  // 2, 3 and 4 bytes
      {"mobile\xD5" "50011", "mobile" + r + "50011"},                         // lead byte, no continuation
      {"\x80x", r + "x"},                                                       // lone continuation
      {"\xC0\x80", r + r},                                                      // overlong NUL
      {"\xE0\x80\xAF", r + r + r},                                              // overlong '/'
      {"\xED\xA0\x80", r + r + r},                                              // surrogate
      {"\xF4\x90\x80\x80", r + r + r + r},                                      // past U+10FFFF
      {"\xF5\x80", r + r},
      {"end\xE2\x82", "end" + r + r},                                           // cut short
      {std::string("a\0b", 3), std::string("a\0b", 3)},
  };
  for (const auto& c : cases) EXPECT_EQ(validUtf8(c.in), c.out) << c.in;
}

}  // namespace
}  // namespace fx
