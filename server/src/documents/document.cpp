/*
 * Lays out blocks from top to bottom and turns them into PDF bytes in two passes. The block
 * methods measure their text with Pango at once, queue drawing closures on the current page and
 * move the cursor `y` down; the page content reaches Cairo only when pdf() replays the queues page
 * by page. This delay is what lets a footer state the total number of pages. Blocks appear in the
 * order of the calls, and pdf() comes last, once, because it closes the surface and gives the
 * buffer away.
 */
#include "documents/document.h"

#include <cairo-pdf.h>
#include <cairo.h>
#include <pango/pangocairo.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <optional>
#include <stdexcept>
#include <string_view>

namespace fx::documents {
namespace {

// US Letter, in points; the content area inside the margins, the footer at its bottom.
constexpr double kPageWidth = 612, kPageHeight = 792, kMargin = 36;
// 612 - 2 * 36 = 540 points, the width that columns, halves and picture grids divide among
// themselves.
constexpr double kContentWidth = kPageWidth - 2 * kMargin;
constexpr const char* kFamily = "DejaVu Sans";
// Two font sizes, and the padding on each side of a table cell, all in points.
constexpr double kBody = 9.5, kSmall = 8, kPad = 4;

// Channels run from 0 to 1, as Cairo takes them.
struct Colour {
  double r, g, b;
};
constexpr Colour kInk{0.1, 0.1, 0.12}, kMuted{0.38, 0.4, 0.45}, kRule{0.72, 0.74, 0.78}, kShade{0.93, 0.94, 0.96};

using Op = std::function<void(cairo_t*)>;
using Layout = std::shared_ptr<PangoLayout>;
using Surface = std::shared_ptr<cairo_surface_t>;

// Cairo's stream callback: `closure` is the string given when the surface was created, so that
// string must stay at its address for as long as the surface can write.
cairo_status_t appendTo(void* closure, const unsigned char* data, unsigned int length) {
  static_cast<std::string*>(closure)->append(reinterpret_cast<const char*>(data), length);
  return CAIRO_STATUS_SUCCESS;
}

void setColour(cairo_t* cr, Colour c) { cairo_set_source_rgb(cr, c.r, c.g, c.b); }

void line(cairo_t* cr, double x0, double y0, double x1, double y1, Colour c, double width = 0.6) {
  setColour(cr, c);
  cairo_set_line_width(cr, width);
  cairo_move_to(cr, x0, y0);
  cairo_line_to(cr, x1, y1);
  cairo_stroke(cr);
}

// The width and height of a JPEG picture, from its frame header.
std::optional<std::pair<int, int>> jpegSize(std::string_view b) {
  // The cast matters: where char is signed, a byte such as 0xFF would read as -1 and no marker
  // would match.
  const auto at = [&](std::size_t i) { return static_cast<unsigned char>(b[i]); };
  if (b.size() < 4 || at(0) != 0xFF || at(1) != 0xD8) return std::nullopt;
  std::size_t i = 2;
  // Walks the segments from just after the start marker. The bound covers the furthest byte read
  // below, i + 8, so a truncated file ends the loop and gives nothing.
  while (i + 9 < b.size()) {
    if (at(i) != 0xFF) return std::nullopt;
    const auto marker = at(i + 1);
    if (marker == 0xFF) {  // fill byte
      ++i;
      continue;
    }
    // These markers stand alone without a length field; reading one would jump to a wrong place.
    if (marker == 0x01 || (marker >= 0xD0 && marker <= 0xD7)) {
      i += 2;
      continue;
    }
    const std::size_t length = (at(i + 2) << 8) | at(i + 3);
    // 0xC0 to 0xCF are frame headers except these three, which carry Huffman tables, a reserved
    // extension and arithmetic coding settings.
    const bool frame = marker >= 0xC0 && marker <= 0xCF && marker != 0xC4 && marker != 0xC8 && marker != 0xCC;
    if (frame) {
      // Big-endian and height first: bytes 0x02 0x58 give 2 * 256 + 88 = 600. The pair is returned
      // the other way round, width first.
      const int h = (at(i + 5) << 8) | at(i + 6), w = (at(i + 7) << 8) | at(i + 8);
      if (w <= 0 || h <= 0) return std::nullopt;
      return std::pair{w, h};
    }
    // The length counts its own two bytes but not the marker's: a segment of length 16 moves `i`
    // on by 18.
    i += 2 + length;
  }
  return std::nullopt;
}

// The read position in a PNG held in memory; it views the bytes without owning them, which is
// enough because decoding ends before picture() returns.
struct PngReader {
  std::string_view bytes;
  std::size_t at = 0;
};
cairo_status_t readPng(void* closure, unsigned char* data, unsigned int length) {
  auto* r = static_cast<PngReader*>(closure);
  // A request beyond the remaining bytes is an error, not a short read, so a truncated PNG leaves
  // the surface in an error state and picture() returns null.
  if (r->bytes.size() - r->at < length) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(data, r->bytes.data() + r->at, length);
  r->at += length;
  return CAIRO_STATUS_SUCCESS;
}

// A picture as a surface: a PNG decoded, a JPEG kept as it is (the PDF carries its bytes) on a blank
// surface of its size. Nothing for other or broken files.
Surface picture(const std::string& bytes) {
  const auto own = [](cairo_surface_t* s) { return Surface(s, cairo_surface_destroy); };
  if (const auto size = jpegSize(bytes)) {
    // The blank surface takes four bytes a pixel, so 10000 by 10000 already means 400 MB.
    if (size->first > 10000 || size->second > 10000) return nullptr;
    auto s = own(cairo_image_surface_create(CAIRO_FORMAT_RGB24, size->first, size->second));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    // The surface lives on in queued closures until the pages are drawn, possibly longer than the
    // caller's `bytes`, so it needs its own copy.
    auto* copy = static_cast<unsigned char*>(std::malloc(bytes.size()));
    if (!copy) return nullptr;
    std::memcpy(copy, bytes.data(), bytes.size());
    // On success the surface owns the copy and frees it when destroyed; on failure ownership stays
    // here, hence the free below.
    if (cairo_surface_set_mime_data(s.get(), CAIRO_MIME_TYPE_JPEG, copy, bytes.size(), std::free, copy) !=
        CAIRO_STATUS_SUCCESS) {
      std::free(copy);
      return nullptr;
    }
    return s;
  }
  if (bytes.starts_with("\x89PNG")) {
    PngReader reader{bytes};
    auto s = own(cairo_image_surface_create_from_png_stream(readPng, &reader));
    if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) return nullptr;
    return s;
  }
  return nullptr;
}

// The picture scaled to fit the box, keeping its proportions, centred.
void drawPicture(cairo_t* cr, const Surface& s, double x, double y, double w, double h) {
  const double iw = cairo_image_surface_get_width(s.get()), ih = cairo_image_surface_get_height(s.get());
  // The tighter side decides: 800 by 600 in a 110 by 48 box gives min(0.1375, 0.08) = 0.08, so 64
  // by 48 with 23 points free at each side. Small pictures are enlarged by the same rule.
  const double scale = std::min(w / iw, h / ih);
  // Save and restore keep the shift and scale from reaching the operations replayed after this
  // one.
  cairo_save(cr);
  cairo_translate(cr, x + (w - iw * scale) / 2, y + (h - ih * scale) / 2);
  cairo_scale(cr, scale, scale);
  cairo_set_source_surface(cr, s.get(), 0, 0);
  cairo_paint(cr);
  cairo_restore(cr);
}

// A sheet of 34 by 44 points centred on the given point, its top right corner cut by 10; the
// second path draws the folded flap.
void drawFileIcon(cairo_t* cr, double cx, double cy) {
  const double w = 34, h = 44, fold = 10, x = cx - w / 2, y = cy - h / 2;
  setColour(cr, kMuted);
  cairo_set_line_width(cr, 1.2);
  cairo_move_to(cr, x, y);
  cairo_line_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w, y + fold);
  cairo_line_to(cr, x + w, y + h);
  cairo_line_to(cr, x, y + h);
  cairo_close_path(cr);
  cairo_move_to(cr, x + w - fold, y);
  cairo_line_to(cr, x + w - fold, y + fold);
  cairo_line_to(cr, x + w, y + fold);
  cairo_stroke(cr);
}

}  // namespace

// The layout state behind a Document. `pages` holds one queue of operations per page and `y` is
// the next free position on the last one. Cairo keeps a pointer to `out`, so an Impl must not be
// moved or copied; Document holds it through a unique_ptr.
struct Document::Impl {
  std::string title;
  Footer footer;
  std::string out;
  cairo_surface_t* surface = nullptr;
  cairo_t* cr = nullptr;
  // One empty page from the start, so add() has a queue to append to.
  std::vector<std::vector<Op>> pages{1};
  double y = kMargin;
  double lineHeight = 0;

  Impl(std::string t, Footer f) : title(std::move(t)), footer(std::move(f)) {
    surface = cairo_pdf_surface_create_for_stream(appendTo, &out, kPageWidth, kPageHeight);
    cr = cairo_create(surface);
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) {
      cairo_destroy(cr);
      cairo_surface_destroy(surface);
      throw std::runtime_error("cannot start a PDF document");
    }
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_TITLE, title.c_str());
    cairo_pdf_surface_set_metadata(surface, CAIRO_PDF_METADATA_CREATOR, "Ferrovex");
    // Measured last because text() needs a working `cr`. The footer's height, tick rows and ruled
    // lines are all derived from this one body line.
    lineHeight = height(text("Ag", kBody, false, kContentWidth));
  }
  ~Impl() {
    if (cr) cairo_destroy(cr);
    if (surface) cairo_surface_destroy(surface);
  }

  double footerHeight() const { return lineHeight * 1.75; }
  // Where content ends and the footer's band begins: a line height of 11 gives a band of 19.25 and
  // a limit of 792 - 36 - 19.25 = 736.75.
  double bottom() const { return kPageHeight - kMargin - footerHeight(); }
  void add(Op op) { pages.back().push_back(std::move(op)); }
  // Later operations go to the new queue; there is no way back to an earlier page.
  void breakPage() {
    pages.emplace_back();
    y = kMargin;
  }
  // Starts a new page unless `h` points fit below the current position.
  void ensure(double h) {
    // The second test keeps a block taller than a page on the fresh page it already has; without
    // it such a block would leave an empty page behind.
    if (y + h > bottom() && y > kMargin) breakPage();
  }

  // Shapes and wraps the text at once, so its height is known before anything is drawn. The layout
  // is reference-counted and can be held by a queued closure.
  Layout text(const std::string& s, double size, bool bold, double width, Align align = Align::left) const {
    Layout l(pango_cairo_create_layout(cr), g_object_unref);
    PangoFontDescription* font = pango_font_description_new();
    pango_font_description_set_family(font, kFamily);
    // An absolute size is in the surface's own units, here points, and does not depend on a screen
    // resolution.
    pango_font_description_set_absolute_size(font, size * PANGO_SCALE);
    pango_font_description_set_weight(font, bold ? PANGO_WEIGHT_BOLD : PANGO_WEIGHT_NORMAL);
    pango_layout_set_font_description(l.get(), font);
    pango_font_description_free(font);
    // Pango reads a width of -1 as no wrapping, so a narrow column whose padding uses up its width
    // is held at one point.
    pango_layout_set_width(l.get(), static_cast<int>(std::max(width, 1.0) * PANGO_SCALE));
    // Breaks between words where it can and inside a word that is longer than the line.
    pango_layout_set_wrap(l.get(), PANGO_WRAP_WORD_CHAR);
    pango_layout_set_alignment(l.get(), align == Align::right    ? PANGO_ALIGN_RIGHT
                                        : align == Align::center ? PANGO_ALIGN_CENTER
                                                                 : PANGO_ALIGN_LEFT);
    pango_layout_set_text(l.get(), s.c_str(), static_cast<int>(s.size()));
    return l;
  }
  static double height(const Layout& l) {
    int w = 0, h = 0;
    pango_layout_get_size(l.get(), &w, &h);
    return static_cast<double>(h) / PANGO_SCALE;
  }
  static double width(const Layout& l) {
    int w = 0, h = 0;
    pango_layout_get_pixel_size(l.get(), &w, &h);
    return w;
  }
  void show(const Layout& l, double x, double at, Colour c = kInk) {
    // Captures the layout by value, which keeps it alive until pdf() runs the closure.
    add([l, x, at, c](cairo_t* cr) {
      setColour(cr, c);
      cairo_move_to(cr, x, at);
      pango_cairo_update_layout(cr, l.get());
      pango_cairo_show_layout(cr, l.get());
    });
  }
  void rule(double x0, double y0, double x1, double y1, Colour c = kRule, double w = 0.6) {
    add([=](cairo_t* cr) { line(cr, x0, y0, x1, y1, c, w); });
  }

  // The columns' left edges and widths.
  static std::vector<std::pair<double, double>> columns(const Table& t) {
    double shares = 0;
    for (const auto& c : t.columns) shares += std::max(c.width, 0.0);
    std::vector<std::pair<double, double>> out;
    double x = kMargin;
    for (const auto& c : t.columns) {
      const double w = shares > 0 ? kContentWidth * std::max(c.width, 0.0) / shares : kContentWidth / t.columns.size();
      out.emplace_back(x, w);
      x += w;
    }
    return out;
  }

  // Draws the header at `y`, moves `y` below it and returns its height. table() calls it again
  // after each page break and uses the first height to recognise the top of a continued page.
  double header(const Table& t, const std::vector<std::pair<double, double>>& cols) {
    std::vector<Layout> cells;
    double h = 0;
    for (std::size_t i = 0; i < t.columns.size(); ++i) {
      cells.push_back(text(t.columns[i].title, kSmall, true, cols[i].second - 2 * kPad, t.columns[i].align));
      h = std::max(h, height(cells.back()));
    }
    h += 2 * kPad;
    const double top = y;
    // Queued before the titles, since later operations paint over earlier ones.
    add([top, h](cairo_t* cr) {
      setColour(cr, kShade);
      cairo_rectangle(cr, kMargin, top, kContentWidth, h);
      cairo_fill(cr);
    });
    for (std::size_t i = 0; i < cells.size(); ++i) show(cells[i], cols[i].first + kPad, top + kPad, kMuted);
    rule(kMargin, top + h, kMargin + kContentWidth, top + h, kMuted, 0.8);
    y += h;
    return h;
  }
};

Document::Document(std::string title, Footer footer) : impl_(std::make_unique<Impl>(std::move(title), std::move(footer))) {}
Document::~Document() = default;

void Document::identity(const Identity& who) {
  auto& d = *impl_;
  double x = kMargin, h = 0;
  // An unreadable logo counts as none, and the text then takes the full width. With a logo the
  // text starts at 36 + 110 + 12 = 158 and has 418 points.
  if (const auto logo = who.logo.empty() ? nullptr : picture(who.logo)) {
    constexpr double boxW = 110, boxH = 48;
    const double top = d.y;
    d.add([logo, top](cairo_t* cr) { drawPicture(cr, logo, kMargin, top, boxW, boxH); });
    x += boxW + 12;
    h = boxH;
  }
  const double width = kMargin + kContentWidth - x;
  double at = d.y;
  if (!who.name.empty()) {
    const auto name = d.text(who.name, 12, true, width);
    d.show(name, x, at);
    at += Impl::height(name) + 2;
  }
  for (const auto& l : who.address) {
    const auto text = d.text(l, kSmall, false, width);
    d.show(text, x, at, kMuted);
    at += Impl::height(text);
  }
  // The taller of logo and text decides where the next block starts.
  d.y += std::max(h, at - d.y) + 14;
}

void Document::titleRow(const std::string& title, const std::string& number, bool blankNumber) {
  auto& d = *impl_;
  // The title wraps within 60 percent of the width, so it cannot run into the number, which has
  // the other 40.
  const auto left = d.text(title, 16, true, kContentWidth * 0.6);
  double h = Impl::height(left);
  const double top = d.y;
  if (blankNumber) {
    const double boxW = 130, boxH = 30, x = kMargin + kContentWidth - boxW;
    d.add([=](cairo_t* cr) {
      setColour(cr, kInk);
      cairo_set_line_width(cr, 1);
      cairo_rectangle(cr, x, top, boxW, boxH);
      cairo_stroke(cr);
    });
    const auto hash = d.text("#", 16, true, boxW);
    d.show(hash, x + 8, top + (boxH - Impl::height(hash)) / 2);
    h = std::max(h, boxH);
  } else {
    const auto right = d.text(number, 22, true, kContentWidth * 0.4, Align::right);
    d.show(right, kMargin + kContentWidth * 0.6, top);
    h = std::max(h, Impl::height(right));
  }
  // Placed last, when the row's height is known, so the title is centred against a taller number
  // or box.
  d.show(left, kMargin, top + (h - Impl::height(left)) / 2);
  d.y += h + 10;
}

void Document::ticks(const std::vector<Tick>& ticks) {
  auto& d = *impl_;
  const double radius = 5.5, gap = 16;
  double x = kMargin;
  double rowH = d.lineHeight + 4;
  d.ensure(rowH);
  for (const auto& t : ticks) {
    const auto label = d.text(t.label, kBody, false, kContentWidth - 2 * radius - 6);
    const double w = 2 * radius + 5 + Impl::width(label);
    // Wraps to a new row when the tick would cross the right margin, but not when it is the first
    // of its row, as a further row would be no wider.
    if (x > kMargin && x + w > kMargin + kContentWidth) {
      x = kMargin;
      d.y += rowH;
      d.ensure(rowH);
    }
    const double cy = d.y + d.lineHeight / 2, cx = x + radius;
    d.add([=](cairo_t* cr) {
      setColour(cr, kInk);
      cairo_set_line_width(cr, 0.9);
      // Starts the circle without a line from whatever point was current before.
      cairo_new_sub_path(cr);
      cairo_arc(cr, cx, cy, radius, 0, 2 * 3.14159265358979);
      cairo_stroke(cr);
    });
    if (t.ticked) {
      const auto mark = d.text("✓", 8, true, 2 * radius, Align::center);
      d.show(mark, cx - radius, cy - Impl::height(mark) / 2);
    }
    d.show(label, x + 2 * radius + 5, d.y);
    x += w + gap;
  }
  d.y += rowH + 8;
}

void Document::keyValues(const Pairs& left, const Pairs& right) {
  auto& d = *impl_;
  // Each half is (540 - 16) / 2 = 262 points: about 94 for the label, a gap of 6 and about 162 for
  // the value.
  const double half = (kContentWidth - 16) / 2, labelW = half * 0.36, valueW = half - labelW - 6;
  const std::size_t rows = std::max(left.size(), right.size());
  for (std::size_t i = 0; i < rows; ++i) {
    // Entries come in twos, label then value, also when one side has run out of rows. The drawing
    // loop relies on this: an even index is a label.
    std::vector<std::pair<Layout, double>> cells;  // layout and its x
    double h = d.lineHeight;
    const auto put = [&](const Pairs& side, double x) {
      if (i >= side.size()) return;
      cells.emplace_back(d.text(side[i].first, kSmall, true, labelW), x);
      cells.emplace_back(d.text(side[i].second, kBody, false, valueW), x + labelW + 6);
      // Both halves share the height of their tallest cell, which keeps left and right rows level.
      h = std::max({h, Impl::height(cells[cells.size() - 2].first), Impl::height(cells.back().first)});
    };
    put(left, kMargin);
    put(right, kMargin + half + 16);
    h += 5;
    d.ensure(h);
    for (std::size_t c = 0; c < cells.size(); ++c)
      d.show(cells[c].first, cells[c].second, d.y + (c % 2 == 0 ? 1.2 : 0), c % 2 == 0 ? kMuted : kInk);
    const double at = d.y + h - 2;
    if (i < left.size()) d.rule(kMargin, at, kMargin + half, at, kShade);
    if (i < right.size()) d.rule(kMargin + half + 16, at, kMargin + kContentWidth, at, kShade);
    d.y += h;
  }
  d.y += 12;
}

void Document::heading(const std::string& text) {
  auto& d = *impl_;
  const auto l = d.text(text, 12, true, kContentWidth);
  d.ensure(Impl::height(l) + 3 * d.lineHeight);  // not alone at the bottom of a page
  d.show(l, kMargin, d.y);
  d.y += Impl::height(l) + 6;
}

void Document::table(const Table& t) {
  auto& d = *impl_;
  if (t.columns.empty()) return;
  const auto cols = Impl::columns(t);
  // Asks for room for about three lines, so that a header is not started at the very foot of a
  // page.
  d.ensure(d.lineHeight * 3);
  const double headerHeight = d.header(t, cols);
  for (std::size_t r = 0; r < t.rows.size(); ++r) {
    const auto& row = t.rows[r];
    std::vector<Layout> cells;
    double h = 0;
    for (std::size_t i = 0; i < cols.size(); ++i) {
      // A row may have fewer cells than there are columns; the rest stay empty, and surplus cells
      // are not drawn.
      const std::string& value = i < row.cells.size() ? row.cells[i] : std::string();
      const double indent = row.sub && i == 0 ? 14 : 0;
      // The layout's width leaves out padding and indent, so that the text wraps inside its own
      // column.
      cells.push_back(d.text(value, row.sub ? kSmall + 0.5 : kBody, false, cols[i].second - 2 * kPad - indent,
                             t.columns[i].align));
      h = std::max(h, Impl::height(cells.back()));
    }
    h += row.sub ? 2 * kPad - 2 : 2 * kPad;
    // Not ensure(), because the header has to be drawn again before the row.
    if (d.y + h > d.bottom()) {
      d.breakPage();
      d.header(t, cols);
    }
    // A row taller than a whole page is cut at the page's end rather than run over the footer.
    const double top = d.y, visible = std::min(h, d.bottom() - top);
    // The rule separates a row from the one above, so it is left out before sub-rows, before the
    // first row and directly under a repeated header, where `top` equals the margin plus the
    // header's height.
    if (!row.sub && r > 0 && top > kMargin + headerHeight) d.rule(kMargin, top, kMargin + kContentWidth, top);
    for (std::size_t i = 0; i < cells.size(); ++i) {
      const double indent = row.sub && i == 0 ? 14 : 0;
      const double x = cols[i].first + kPad + indent, at = top + (row.sub ? kPad - 2 : kPad);
      const auto l = cells[i];
      const Colour c = row.sub ? kMuted : kInk;
      const double clipX = cols[i].first, clipW = cols[i].second;
      d.add([=](cairo_t* cr) {
        cairo_save(cr);
        // Clips to the cell's column and to the visible height, so that a cut row keeps out of the
        // footer and of its neighbours.
        cairo_rectangle(cr, clipX, top, clipW, visible);
        cairo_clip(cr);
        setColour(cr, c);
        cairo_move_to(cr, x, at);
        pango_cairo_update_layout(cr, l.get());
        pango_cairo_show_layout(cr, l.get());
        cairo_restore(cr);
      });
    }
    d.y += visible;
  }
  d.rule(kMargin, d.y, kMargin + kContentWidth, d.y, kMuted, 0.8);
  d.y += 4;
}

void Document::ruledLines(bool framed) {
  auto& d = *impl_;
  // Stops 4 points short of the content limit, leaving a gap before the footer's line.
  const double step = d.lineHeight * 1.75, end = d.bottom() - 4;
  // 100 lines at most, cut at the end of the page.
  double at = d.y + step;
  for (int i = 0; i < 100 && at <= end; ++i, at += step) d.rule(kMargin + 2, at, kMargin + kContentWidth - 2, at);
  if (framed)
    d.add([end](cairo_t* cr) {
      setColour(cr, kMuted);
      cairo_set_line_width(cr, 0.9);
      // Starts 6 points outside the margins and ends exactly at `end`: (36 - 6) + (end - 36 + 6) =
      // end. It surrounds the whole page, including blocks placed before the lines.
      cairo_rectangle(cr, kMargin - 6, kMargin - 6, kContentWidth + 12, end - kMargin + 6);
      cairo_stroke(cr);
    });
  // The page now counts as full: a following block that asks ensure() for more than 4 points
  // starts a new one.
  d.y = end;
}

void Document::pictures(const std::vector<Picture>& pictures, int columns) {
  auto& d = *impl_;
  columns = std::max(columns, 1);
  // Three columns give cells of (540 - 24) / 3 = 172 points, each with a picture box 129 high.
  const double gap = 12, cellW = (kContentWidth - gap * (columns - 1)) / columns, boxH = cellW * 0.75;
  for (std::size_t first = 0; first < pictures.size(); first += columns) {
    std::vector<Layout> captions;
    double captionH = 0;
    // Captions are measured for the whole grid row first, as the tallest decides whether pictures
    // and captions fit on this page together.
    for (std::size_t i = first; i < std::min(pictures.size(), first + columns); ++i) {
      captions.push_back(d.text(pictures[i].caption, kSmall, false, cellW, Align::center));
      captionH = std::max(captionH, Impl::height(captions.back()));
    }
    const double h = boxH + 4 + captionH;
    d.ensure(h);
    for (std::size_t i = first, c = 0; i < std::min(pictures.size(), first + columns); ++i, ++c) {
      const double x = kMargin + c * (cellW + gap), top = d.y;
      // Decoded now, drawn later; the closure shares ownership of the surface.
      if (const auto s = picture(pictures[i].bytes)) {
        d.add([s, x, top, cellW, boxH](cairo_t* cr) { drawPicture(cr, s, x, top, cellW, boxH); });
      } else {
        d.add([x, top, cellW, boxH](cairo_t* cr) {
          setColour(cr, kShade);
          cairo_rectangle(cr, x, top, cellW, boxH);
          cairo_fill(cr);
          drawFileIcon(cr, x + cellW / 2, top + boxH / 2);
        });
      }
      d.show(captions[c], x, top + boxH + 4, kMuted);
    }
    d.y += h + gap;
  }
}

void Document::newPage() { impl_->breakPage(); }

// Only moves the cursor and breaks no page itself; a later ensure() notices if it has gone too
// far.
void Document::space(double points) { impl_->y += points; }

std::string Document::pdf() {
  auto& d = *impl_;
  // Final only now that every block is queued, which is why the drawing waited.
  const auto total = d.pages.size();
  const double footerTop = kPageHeight - kMargin - d.footerHeight() + 4;
  for (std::size_t n = 0; n < total; ++n) {
    for (const auto& op : d.pages[n]) op(d.cr);
    line(d.cr, kMargin, footerTop, kMargin + kContentWidth, footerTop, kMuted, 0.6);
    const double textTop = footerTop + 4;
    const auto number = d.text(std::to_string(n + 1) + " / " + std::to_string(total), kSmall, false, 60, Align::right);
    const double numberX = kMargin + kContentWidth - 60;
    // Right-aligned in the 200 points from 306 to 506, which leaves 10 before the number's own 60
    // points at 516.
    const auto right = d.text(d.footer.right, kSmall, false, kContentWidth / 2 - 70, Align::right);
    const auto left = d.text(d.footer.left, kSmall, true, kContentWidth / 2);
    for (const auto& [l, x] : {std::pair{left, kMargin}, std::pair{right, kMargin + kContentWidth / 2},
                               std::pair{number, numberX}}) {
      setColour(d.cr, kMuted);
      cairo_move_to(d.cr, x, textTop);
      pango_cairo_update_layout(d.cr, l.get());
      pango_cairo_show_layout(d.cr, l.get());
    }
    // Emits the page and leaves a blank one for the next round.
    cairo_show_page(d.cr);
  }
  // Finishing writes the rest of the file through appendTo(), so `out` is complete only after this
  // call.
  cairo_surface_finish(d.surface);
  if (cairo_surface_status(d.surface) != CAIRO_STATUS_SUCCESS) throw std::runtime_error("the PDF document could not be made");
  // A member is not moved by a plain return, so the move is explicit; the Document has no bytes
  // left afterwards.
  return std::move(d.out);
}

}  // namespace fx::documents
