#pragma once
// Every PDF the system prints is made here: a caller fills a Document block by block (the workspace's
// identity, a title, ticks, key/value pairs, tables, ruled lines, pictures) and takes the bytes. The
// text is real text (searchable, copyable; the font is embedded), long texts wrap, a table that runs
// past the page goes on with its header repeated, and every page has a footer with its number. The
// document is made in memory inside the request: no browser, no temporary file. Cairo and Pango stay
// inside document.cpp.
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace fx::documents {

enum class Align { left, center, right };

// The workspace as its documents show it.
struct Identity {
  std::string name;
  std::vector<std::string> address;  // lines, blank ones left out by the caller
  std::string logo;                  // PNG or JPEG bytes; empty for none
};

struct Column {
  std::string title;
  double width = 1;  // a share: the table's width is split in proportion to its columns' shares
  Align align = Align::left;
};

struct Row {
  std::vector<std::string> cells;
  bool sub = false;  // a further line of the row above: indented, lighter, no rule between them
};

struct Table {
  std::vector<Column> columns;
  std::vector<Row> rows;
};

struct Tick {
  std::string label;
  bool ticked = false;
};

using Pairs = std::vector<std::pair<std::string, std::string>>;

struct Picture {
  std::string bytes;    // a JPEG or PNG picture; empty (or unreadable) shows a file icon
  std::string caption;  // the file's name
};

struct Footer {
  std::string left;   // the workshop's name
  std::string right;  // beside the page number ("Imprimé le ..."); empty for none
};

class Document {
 public:
  Document(std::string title, Footer footer);
  ~Document();
  Document(const Document&) = delete;
  Document& operator=(const Document&) = delete;

  // The logo at the left, the name in bold and the address lines beside it.
  void identity(const Identity& who);
  // A title at the left and, at the right, a number in large bold; `blankNumber` draws a framed box
  // holding "#" instead, to be written in by hand.
  void titleRow(const std::string& title, const std::string& number, bool blankNumber = false);
  // A row of small circles with their names; a ticked one carries a check mark.
  void ticks(const std::vector<Tick>& ticks);
  // Two halves of label/value rows.
  void keyValues(const Pairs& left, const Pairs& right);
  void heading(const std::string& text);
  // The header row, then the rows; a row that does not fit goes to a new page under the header again.
  void table(const Table& t);
  // Ruled lines 1.75 text lines apart from here to the bottom of the page, for handwritten additions;
  // `framed` draws a frame around the page's content area as well.
  void ruledLines(bool framed = false);
  // A grid of pictures (or file icons) with their captions.
  void pictures(const std::vector<Picture>& pictures, int columns = 3);
  void newPage();
  void space(double points);

  // The PDF, once everything is in.
  std::string pdf();

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace fx::documents
