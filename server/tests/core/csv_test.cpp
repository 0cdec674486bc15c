// The CSV reader on the files spreadsheets and people make, the numbers they write, and the writer's
// round trip.
#include "core/csv.h"

#include <gtest/gtest.h>

namespace fx {
namespace {

// Every record as "row:field|field" lines ("!" after the row when it ended inside quotes).
std::string readAll(std::string_view bytes) {
  // Decoded to UTF-8 first, because the separator is detected on the decoded text and the reader
  // works on the same text.
  const auto text = csv::toUtf8(bytes);
  csv::Reader reader(text, csv::detectSeparator(text));
  csv::Record r;
  std::string out;
  while (reader.next(r)) {
    out += std::to_string(r.row) + (r.unterminated ? "!" : "") + ":";
    // Fields are joined with a bar, so a row without fields and a row with one empty field look
    // alike here. Line breaks inside a field are copied as they are, which is why some expected
    // texts span several lines.
    for (std::size_t i = 0; i < r.fields.size(); ++i) out += (i ? "|" : "") + r.fields[i];
    out += "\n";
  }
  return out;
}

TEST(Csv, ReadsAwkwardFiles) {
  // bytes is a std::string so that it can hold a NUL; that case passes its length, 9, because a
  // plain literal would stop at the NUL. Some literals are split after a hex escape, since the
  // letters that follow would otherwise be read as more hex digits.
  struct Case { const char* name; std::string bytes; const char* records; };
  const Case cases[] = {
      {"plain", "a,b\n1,2\n", "1:a|b\n2:1|2\n"},
      {"no final line end", "a,b\n1,2", "1:a|b\n2:1|2\n"},
      {"windows line ends", "a,b\r\n1,2\r\n", "1:a|b\n2:1|2\n"},
      {"semicolons", "code;name\nX;Nut, 10 mm\n", "1:code|name\n2:X|Nut, 10 mm\n"},
      {"tabs", "code\tname\nX\tNut; 10 mm\n", "1:code|name\n2:X|Nut; 10 mm\n"},
      {"byte-order mark", "\xEF\xBB\xBF" "a,b\n1,2\n", "1:a|b\n2:1|2\n"},
      {"quotes, doubled quotes, separators and line breaks inside",
       "name,note\n\"Bolt, 3\"\" long\",\"two\r\nlines\"\n", "1:name|note\n2:Bolt, 3\" long|two\r\nlines\n"},
      {"a quote inside an unquoted field is text", "a,b\n12\" rim,x\n", "1:a|b\n2:12\" rim|x\n"},
      {"empty rows and fields", "a,b\n\n,\n1,\n", "1:a|b\n2:\n3:|\n4:1|\n"},
      {"a quote left open runs to the end", "a,b\n\"open,1\n2,3\n", "1:a|b\n2!:open,1\n2,3\n\n"},
      {"Windows-1252 text", "name\nPi\xE8" "ce \x80\n", "1:name\n2:Pièce €\n"},
      {"separator counted outside quotes only", "\"a,b,c\";d\n1;2\n", "1:a,b,c|d\n2:1|2\n"},
      {"NUL bytes dropped", std::string("a,b\n1\0,2\n", 9), "1:a|b\n2:1|2\n"},
      {"empty file", "", ""},
  };
  for (const auto& c : cases) EXPECT_EQ(readAll(c.bytes), c.records) << c.name;
}

TEST(Csv, ReadsNumbersAsSpreadsheetsWriteThem) {
  // A null value means that the cell is not a number.
  struct Case { const char* cell; const char* value; };
  const Case cases[] = {
      {"1234.5", "1234.5"},     {"1 234,50", "1234.5"},   {"1,234.50", "1234.5"},  {"1.234,50", "1234.5"},
      {"12,5", "12.5"},         {"1,234,567", "1234567"}, {"1.234.567", "1234567"}, {"-3", "-3"},
      {" 42 ", "42"},           {"25 %", "25"},           {"$12.50", "12.5"},      {"12,50 $", "12.5"},
      {"12,50\xC2\xA0\xE2\x82\xAC", "12.5"}, {"1\xE2\x80\xAF" "000", "1000"}, {"1'234.5", "1234.5"},
      {"(12.50)", "-12.5"},     {"1.5E+3", "1500"},       {"0,00005", "0.0001"},
      {"", nullptr},            {"abc", nullptr},         {"12abc", nullptr},      {"--3", nullptr},
      {"(-3)", nullptr},        {"1e400", nullptr},
  };
  for (const auto& c : cases) {
    // When both separators occur, the last one is the decimal: "1.234,50" is 1234.5. One that
    // repeats groups thousands, and a single comma as in "12,5" is a decimal. Brackets mean
    // negative, so "(-3)" has two signs and is refused. "0,00005" becomes 0.0001 because amounts
    // keep four decimals.
    const auto v = csv::number(c.cell);
    EXPECT_EQ(v ? v->text() : "none", c.value ? c.value : "none") << c.cell;
  }
}

TEST(Csv, WrittenRecordsReadBackAndFormulasStayText) {
  // Text that starts like a formula gets a leading quote from writeText. Text that already begins
  // with a quote and an equals sign needs a mark of its own, or readText would strip the quote it
  // started with.
  const std::vector<std::string> cells = {"plain", "with, comma", "with \"quotes\"", "two\r\nlines", " spaced ",
                                          csv::writeText("=HYPERLINK(\"x\")"), csv::writeText("-10% off"),
                                          csv::writeText("'=already quoted"), ""};
  EXPECT_EQ(cells[5], "'=HYPERLINK(\"x\")");
  std::string out;
  csv::appendRecord(out, cells);
  csv::appendRecord(out, cells, ';');
  for (char sep : {',', ';'}) {
    // The second record starts after the first line end that is followed by "plain"; adding 2
    // skips that line end. Searching for the line end alone would stop inside the quoted
    // "two\r\nlines" cell.
    const auto start = sep == ',' ? 0 : out.find("\r\n" "plain") + 2;
    csv::Reader reader(std::string_view(out).substr(start), sep);
    csv::Record r;
    ASSERT_TRUE(reader.next(r));
    EXPECT_EQ(r.fields, cells);
  }
  EXPECT_EQ(csv::readText(cells[5]), "=HYPERLINK(\"x\")");
  EXPECT_EQ(csv::readText(cells[6]), "-10% off");
  EXPECT_EQ(csv::readText(cells[7]), "'=already quoted");
  // A quote that is not followed by a formula character belongs to the text and stays.
  EXPECT_EQ(csv::readText("'quoted"), "'quoted");
}

}  // namespace
}  // namespace fx
