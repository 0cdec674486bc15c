// The document layer on its own: the workspace's identity with its logo from the file store, long
// texts wrapped rather than cut, a table's header again on each page it runs onto, page numbers.
#include "documents/document.h"
#include "documents/identity.h"
#include "support/pdf_text.h"

#include <gtest/gtest.h>

#include <regex>

namespace fx::test {
namespace {

// Builds one document from a stored logo, a profile and a table sized to run onto three pages,
// then reads the text back out of the PDF page by page. Changing the row count or the layout can
// change the page total, which is also written into the page number pattern.
TEST(Document, PrintsTheIdentityWrapsLongTextsAndRepeatsTableHeaders) {
  const auto dir = tempDir("documents");
  FileStore files(dir);
  const auto logo = files.put("acct/logos", "png", picture(dir / "made", "logo.png", "convert -size 120x40 xc:#aa3300 OUT"));
  // The stored path sits inside a full URL with a version suffix, and the logo must still be found
  // from it.
  const json::object profile{{"logo", "https://shop.example/media/" + logo + "?v=2"},
                             {"mobile", "418 555-0100"},
                             {"address", {{"name", "Garage Côté & Fils"}, {"street_number", "12"},
                                          {"address_line_1", "rue de l'Église"}, {"city", "Québec"},
                                          {"region", "QC"}, {"postcode", "G1R 4S9"}}}};
  const auto who = documents::identityOf(profile, files);
  EXPECT_FALSE(who.logo.empty());
  // The name is kept out of the address lines, and the mobile number closes them.
  EXPECT_EQ(who.address, (std::vector<std::string>{"12 rue de l'Église", "Québec, QC G1R 4S9", "418 555-0100"}));

  documents::Document doc("Essai", {who.name, "note"});
  doc.identity(who);
  std::string longText;
  for (int i = 0; i < 60; ++i) longText += "mot" + std::to_string(i) + " ";
  documents::Table t{{{"Libellé", 6}, {"Montant", 2, documents::Align::right}}, {}};
  // One cell of sixty words: its last word, mot59, shows on the first page only if the cell grows
  // in height.
  t.rows.push_back({{longText, "$1.00"}});
  for (int i = 0; i < 80; ++i) t.rows.push_back({{"ligne " + std::to_string(i), "$2.00"}});
  doc.table(t);
  const auto pdf = doc.pdf();
  const auto pages = pdfPages(pdf);
  // Fatal on a mismatch, because pages[2] is read further down.
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("Garage Côté & Fils"), std::string::npos);
  EXPECT_NE(pages[0].find("rue de l'Église"), std::string::npos);
  EXPECT_NE(pages[0].find("mot59"), std::string::npos) << "the long text is wrapped, not cut";
  for (std::size_t i = 0; i < pages.size(); ++i) {
    EXPECT_NE(pages[i].find("Libellé"), std::string::npos) << i;
    // The optional spaces allow for how text extraction separates the pieces of "1 / 3".
    EXPECT_TRUE(std::regex_search(pages[i], std::regex(std::to_string(i + 1) + " ?/ ?3"))) << pages[i];
  }
  EXPECT_NE(pages[2].find("ligne 79"), std::string::npos);
  EXPECT_NE(pdf.find("/FontFile2"), std::string::npos) << "the font is embedded";
  std::filesystem::remove_all(dir);
}

}  // namespace
}  // namespace fx::test
