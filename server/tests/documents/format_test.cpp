// How documents write amounts, instants and the file name of a download.
#include "documents/format.h"

#include <gtest/gtest.h>

namespace fx::documents {
namespace {

TEST(DocumentFormats, MoneyIsWrittenInDollarsWithTwoDecimals) {
  const std::pair<const char*, const char*> cases[] = {
      {"1234.5", "$1,234.50"}, {"-5", "-$5.00"}, {"0", "$0.00"}, {"-0.001", "$0.00"},
      {"999999.995", "$1,000,000.00"}, {"12.345", "$12.35"}, {"100", "$100.00"}};
  // Halves round away from zero, so 12.345 gives 12.35, and 999999.995 carries into a new
  // thousands group. A negative amount that rounds to zero loses its sign.
  for (const auto& [in, out] : cases) EXPECT_EQ(money(*Money::parse(in)), out) << in;
}

TEST(DocumentFormats, InstantsInTheWorkspacesZoneAndFormats) {
  Formats f;
  f.timezone = "America/Toronto";
  const std::int64_t ms = 1766016300000;  // 2025-12-18T00:05:00Z, the evening before in Toronto
  EXPECT_EQ(f.pattern(ms, "DD/MM/YYYY HH:mm"), "17/12/2025 19:05");
  f.dateFormat = "YYYY-MM-DD";
  f.timeFormat = "hh:mm A";
  EXPECT_EQ(f.dateTime(ms), "2025-12-17 07:05 PM");
  f.timezone = "Nowhere/Atlantis";
  // An unknown zone does not fail: the date is then the UTC one, the 18th, not Toronto's 17th.
  EXPECT_EQ(f.date(ms), "2025-12-18");
  EXPECT_TRUE(Formats::of(json::object{{"language", "fr-CA"}}).french);
  EXPECT_FALSE(Formats::of(json::object{{"language", "en"}}).french);
}

TEST(DocumentFormats, ContentDispositionKeepsTheHeaderSafe) {
  // A plain ASCII name needs no second, encoded form. Otherwise the quoted name gets one
  // underscore for each accented letter or quote, and filename* carries the exact name as
  // percent-encoded UTF-8.
  EXPECT_EQ(contentDisposition("inline", "work-order-12.pdf"), "inline; filename=\"work-order-12.pdf\"");
  EXPECT_EQ(contentDisposition("attachment", "bon d'été \"1\".pdf"),
            "attachment; filename=\"bon d'_t_ _1_.pdf\"; filename*=UTF-8''bon%20d%27%C3%A9t%C3%A9%20%221%22.pdf");
  // A line break in the name would otherwise start a new header.
  EXPECT_EQ(contentDisposition("attachment", "a\r\nSet-Cookie: x.pdf").find_first_of("\r\n"), std::string::npos);
}

}  // namespace
}  // namespace fx::documents
