// Uploaded CSV files: any bytes become UTF-8 text, the reader ends, numbers a row, and every record
// written out again with the writer reads back to the same fields; every cell read as a number
// either gives an amount or nothing.
#include "core/csv.h"
#include "core/validation.h"
#include "fuzz_support.h"

#include <cstdint>

using namespace fx;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const auto text = csv::toUtf8(std::string_view(reinterpret_cast<const char*>(data), size));
  fuzz::check(validUtf8(text) == text, "toUtf8 gave text that is not UTF-8");
  const char sep = csv::detectSeparator(text);
  fuzz::check(sep == ',' || sep == ';' || sep == '\t', "unknown separator");
  csv::Reader reader(text, sep);
  csv::Record r;
  std::size_t rows = 0, cells = 0;
  std::string written;
  std::vector<std::vector<std::string>> records;
  fuzz::refusalsOnly([&] {
    while (reader.next(r)) {
      fuzz::check(r.row == ++rows, "rows out of order");
      fuzz::check(rows <= text.size() + 1, "more records than bytes");
      cells += r.fields.size();
      for (const auto& f : r.fields) {
        (void)csv::number(f);
        fuzz::check(csv::readText(csv::writeText(f)) == f, "formula guard did not read back");
      }
      csv::appendRecord(written, r.fields, sep);
      records.push_back(r.fields);
    }
  });
  fuzz::check(cells <= text.size() + rows, "more cells than the text holds");
  csv::Reader again(written, sep);
  for (const auto& fields : records) {
    fuzz::check(again.next(r), "a written record did not read back");
    fuzz::check(r.fields == fields && !r.unterminated, "a written record read back differently");
  }
  fuzz::check(!again.next(r), "more records read back than written");
  return 0;
}
