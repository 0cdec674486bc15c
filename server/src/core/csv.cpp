/*
 * Turns uploaded CSV bytes into records and cell values, and cells back into CSV text. On the way
 * in, toUtf8 prepares the text, detectSeparator looks at its first line, and Reader::next moves a
 * position through it, filling one Record per call; number and readText then interpret single
 * cells. On the way out, appendRecord only quotes and joins, so text that could be taken for a
 * formula has to pass through writeText first.
 */
#include "core/csv.h"

#include "core/validation.h"

#include <algorithm>

namespace fx::csv {
namespace {

// Windows-1252 0x80-0x9F as code points (0 where the code page has no character).
constexpr char32_t kCp1252High[32] = {0x20AC, 0, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
                                      0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
                                      0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

// Writes at most three bytes, which covers code points up to 0xFFFF and so everything toUtf8
// passes in. For example, 0x20AC becomes E2 82 AC.
void appendUtf8(std::string& out, char32_t cp) {
  if (cp < 0x80) {
    out.push_back(static_cast<char>(cp));
  } else if (cp < 0x800) {
    out.push_back(static_cast<char>(0xC0 | (cp >> 6)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  } else {
    out.push_back(static_cast<char>(0xE0 | (cp >> 12)));
    out.push_back(static_cast<char>(0x80 | ((cp >> 6) & 0x3F)));
    out.push_back(static_cast<char>(0x80 | (cp & 0x3F)));
  }
}

bool formulaLike(std::string_view t) {
  if (t.empty()) return false;
  if (t[0] == '=' || t[0] == '+' || t[0] == '-' || t[0] == '@' || t[0] == '\t' || t[0] == '\r') return true;
  // Looks past leading apostrophes so that export and import round-trip. A cell that really holds
  // '=1 is written as ''=1, and readText takes one apostrophe off again; without this it would
  // come back as =1.
  return t[0] == '\'' && formulaLike(t.substr(1));
}

std::string_view trimBlanks(std::string_view s) {
  while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
  while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
  return s;
}

}  // namespace

std::string toUtf8(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF")) bytes.remove_prefix(3);
  std::string text;
  text.reserve(bytes.size());
  for (char c : bytes)
    if (c != '\0') text.push_back(c);
  // Text that validUtf8 hands back unchanged is kept; a single bad sequence makes the whole file
  // go through the Windows-1252 path.
  if (validUtf8(text) == text) return text;
  std::string out;
  out.reserve(text.size() + text.size() / 8);
  for (unsigned char c : text) {
    char32_t cp = c;
    // Outside 0x80-0x9F a byte equals its code point, so 0xE9 becomes U+00E9, written C3 A9. Bytes
    // the code page leaves undefined become U+FFFD.
    if (c >= 0x80 && c < 0xA0) cp = kCp1252High[c - 0x80] ? kCp1252High[c - 0x80] : 0xFFFD;
    appendUtf8(out, cp);
  }
  return out;
}

char detectSeparator(std::string_view text) {
  std::size_t commas = 0, semicolons = 0, tabs = 0;
  bool quoted = false;
  for (char c : text) {
    // A doubled quote flips the state twice and so leaves it as it was. A line break inside quotes
    // does not end the header line.
    if (c == '"') quoted = !quoted;
    else if (!quoted && (c == '\n' || c == '\r')) break;
    else if (!quoted && c == ',') ++commas;
    else if (!quoted && c == ';') ++semicolons;
    else if (!quoted && c == '\t') ++tabs;
  }
  // Ties matter: two tabs and two semicolons with one comma give a tab, while two semicolons and
  // two commas give a comma.
  if (tabs > commas && tabs >= semicolons) return '\t';
  if (semicolons > commas) return ';';
  return ',';
}

bool Record::blank() const {
  return std::all_of(fields.begin(), fields.end(), [](const std::string& f) { return trimBlanks(f).empty(); });
}

// Consumes one record and its line end. A line break at the very end of the text adds no extra
// record, but an empty line in between yields a record with one empty field, which blank()
// recognises.
bool Reader::next(Record& out) {
  if (pos_ >= text_.size()) return false;
  out.fields.clear();
  // Counts records, not physical lines: a quoted field spanning three lines advances it by one.
  out.row = ++row_;
  out.unterminated = false;
  std::string cur;
  bool inQuotes = false, fieldStart = true;
  while (pos_ < text_.size()) {
    const char c = text_[pos_];
    if (inQuotes) {
      // The doubled quote has to be tested before the closing one, or the first of the pair would
      // end the field.
      if (c == '"' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '"') {
        cur.push_back('"');
        pos_ += 2;
      } else if (c == '"') {
        inQuotes = false;
        ++pos_;
      } else {
        cur.push_back(c);
        ++pos_;
      }
      continue;
    }
    // A quote opens a quoted field only as its first character; later ones, as in 5", are kept as
    // text.
    if (c == '"' && fieldStart) {
      inQuotes = true;
      fieldStart = false;
      ++pos_;
    } else if (c == sep_) {
      out.fields.push_back(std::move(cur));
      // A moved-from string has unspecified content, so it is cleared before the next field.
      cur.clear();
      fieldStart = true;
      ++pos_;
    } else if (c == '\r' || c == '\n') {
      // CRLF is taken as one line end; otherwise each Windows line would be followed by an empty
      // record.
      pos_ += (c == '\r' && pos_ + 1 < text_.size() && text_[pos_ + 1] == '\n') ? 2 : 1;
      out.fields.push_back(std::move(cur));
      return true;
    } else {
      cur.push_back(c);
      fieldStart = false;
      ++pos_;
    }
  }
  out.unterminated = inQuotes;
  out.fields.push_back(std::move(cur));
  return true;
}

std::optional<Money> number(std::string_view cell) {
  std::string s;
  bool negative = false;
  std::string_view v = trimBlanks(cell);
  if (v.size() >= 2 && v.front() == '(' && v.back() == ')') {
    negative = true;
    v = trimBlanks(v.substr(1, v.size() - 2));
  }
  for (std::size_t i = 0; i < v.size();) {
    const auto rest = v.substr(i);
    if (rest.starts_with("\xC2\xA0") || rest.starts_with("\xE2\x80\xAF") || rest.starts_with("\xE2\x80\x99")) {
      i += rest[0] == '\xC2' ? 2 : 3;  // no-break spaces and the typographic apostrophe group digits
    } else if (rest.starts_with("\xE2\x82\xAC") || rest.starts_with("\xC2\xA3")) {
      i += rest[0] == '\xC2' ? 2 : 3;  // euro and pound signs
    } else if (rest[0] == ' ' || rest[0] == '\'' || rest[0] == '$' || rest[0] == '%') {
      ++i;
    } else {
      s.push_back(rest[0]);
      ++i;
    }
  }
  if (s.empty()) return std::nullopt;
  // Text with an exponent goes to Money::parse with its commas and dots untouched.
  if (s.find_first_of("eE") == std::string::npos) {
    const auto commas = std::count(s.begin(), s.end(), ',');
    const auto dots = std::count(s.begin(), s.end(), '.');
    // 1.234,50 has both marks and the comma comes last, giving 1234.50. A lone comma is decimal,
    // so 1,234 gives 1.234, while 1,234,567 has no decimal mark and gives 1234567.
    char decimal = 0;
    if (commas && dots) decimal = s.find_last_of(",.") == s.rfind(',') ? ',' : '.';
    else if (commas == 1) decimal = ',';
    else if (dots == 1) decimal = '.';
    std::string plain;
    for (char c : s)
      if (c == decimal) plain.push_back('.');
      else if (c != ',' && c != '.') plain.push_back(c);
    s = std::move(plain);
  }
  auto m = Money::parse(s);
  if (m && negative) {
    // A minus sign inside parentheses, as in (-5), is refused rather than negated twice.
    if (m->negative()) return std::nullopt;
    m = -*m;
  }
  return m;
}

std::string writeText(std::string_view text) {
  return formulaLike(text) ? "'" + std::string(text) : std::string(text);
}

std::string readText(std::string_view cell) {
  return cell.size() > 1 && cell[0] == '\'' && formulaLike(cell.substr(1)) ? std::string(cell.substr(1)) : std::string(cell);
}

void appendRecord(std::string& out, const std::vector<std::string>& cells, char separator) {
  for (std::size_t i = 0; i < cells.size(); ++i) {
    if (i) out.push_back(separator);
    const auto& cell = cells[i];
    // Outer spaces are quoted too, because some programs trim them from bare cells. The separator
    // is part of the test, so a;b is quoted only in a semicolon file.
    const bool quote = cell.find_first_of(std::string("\"\r\n") + separator) != std::string::npos ||
                       (!cell.empty() && (cell.front() == ' ' || cell.back() == ' '));
    if (!quote) {
      out += cell;
      continue;
    }
    out.push_back('"');
    for (char c : cell) {
      if (c == '"') out.push_back('"');
      out.push_back(c);
    }
    out.push_back('"');
  }
  out += "\r\n";
}

}  // namespace fx::csv
