#pragma once
// CSV files as spreadsheets write them: a reader that takes quoted fields (with doubled quotes and line
// breaks inside), the separators , ; and tab (found from the first line), a UTF-8 byte-order mark,
// Windows line ends, and text in Windows-1252; numbers written "1 234,50" or "1,234.50"; and a writer
// for exports that spreadsheets open without running anything a cell holds.
#include "core/money.h"

#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace fx::csv {

// The bytes of an uploaded file as UTF-8 text: a byte-order mark dropped, NUL bytes dropped, and a
// file that is not UTF-8 read as Windows-1252.
std::string toUtf8(std::string_view bytes);

// , ; or tab: whichever the first line holds most often outside quotes (a comma when none).
char detectSeparator(std::string_view text);

struct Record {
  std::vector<std::string> fields;
  std::size_t row = 0;        // 1 for the first record (the header), as a spreadsheet numbers rows
  bool unterminated = false;  // the file ended inside quotes
  // No field holds anything but blanks.
  bool blank() const;
};

// Reads one record at a time from text that outlives the reader.
class Reader {
 public:
  Reader(std::string_view text, char separator) : text_(text), sep_(separator) {}
  // The next record; false at the end of the text.
  bool next(Record& out);

 private:
  std::string_view text_;
  std::size_t pos_ = 0;
  char sep_;
  std::size_t row_ = 0;
};

// A number in a cell: blanks, no-break spaces and apostrophes group digits; with both "," and "." the
// last one is the decimal point, a single "," alone is one too ("12,5"), several are groups; currency
// signs and "%" around it and accounting parentheses "(12.50)" are read. Nothing for anything else.
std::optional<Money> number(std::string_view cell);

// A text cell for export: prefixed with an apostrophe when a spreadsheet would take it for a formula
// (it starts with = + - @, a tab or a carriage return). readText undoes exactly that.
std::string writeText(std::string_view text);
std::string readText(std::string_view cell);
// Appends one record, each cell quoted when it needs to be, ended by CRLF.
void appendRecord(std::string& out, const std::vector<std::string>& cells, char separator = ',');

}  // namespace fx::csv
