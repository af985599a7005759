// The page formatter: one page's rows in plain, VT or HTML form, with the
// blank rows and cells it leaves pending for the next page.
#include <algorithm>

#include "engine/terminal/formatter/formatter.h"
#include "engine/terminal/formatter/formatter_sink.h"
#include "engine/terminal/formatter/formatter_style.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

namespace {

// A style key no style id can take: background-colour cells.
constexpr uint32_t kBackgroundKey = 0x10000;

// What is open in the output while one page is written. Each page starts with nothing open and
// closes what it opened, so no style or link carries over to the next.
struct PageWriter {
  const Page& page;
  const FormatterOptions& options;
  FormatterSink& sink;
  bool links = false;
  // The style id of the last change, 0 for the default, or the background key; a colour cell has
  // no id to compare.
  uint32_t style_key = 0;
  Style style_value{};  // the default style stands for none
  bool style_open = false;
  // The id of the open link within this page; ids are looked up in this page only.
  std::optional<uint16_t> link;
};

bool is_background(const Cell& cell) {
  return cell.content_tag == ContentTag::bg_color_palette || cell.content_tag == ContentTag::bg_color_rgb;
}

bool is_spacer(const Cell& cell) { return cell.wide == Wide::spacer_tail || cell.wide == Wide::spacer_head; }

// Plain text treats colour-only cells as blank, and spaces too when trimming. The other forms keep
// any cell with a style or colour, because it is visible there, and spaces count as content.
bool cell_blank(const Cell& cell, const FormatterOptions& options) {
  if (options.format == FormatterFormat::plain) {
    if (is_background(cell) || cell.codepoint() == 0) return true;
    return options.trim && cell.codepoint() == ' ';
  }
  return cell.content_tag == ContentTag::codepoint && cell.codepoint() == 0 && cell.style_id == 0 &&
         cell.wide == Wide::narrow;
}

// Decides whether a row becomes only a line break. A row of nothing but background colours
// survives in VT form but counts as blank in plain and HTML.
bool row_blank(const Cell* cells, uint32_t x0, uint32_t x1, FormatterFormat format) {
  if (cells_have_text(cells + x0, x1 - x0)) return false;
  if (format != FormatterFormat::vt) return true;
  return std::none_of(cells + x0, cells + x1, is_background);
}

// Background cells carry their colour in the cell itself, so a style is built from it; other cells
// look theirs up by id.
Style cell_style_value(const Page& page, const Cell& cell) {
  Style style{};
  if (cell.content_tag == ContentTag::bg_color_palette) {
    style.bg_color = style_color_palette(cell.palette_index());
  } else if (cell.content_tag == ContentTag::bg_color_rgb) {
    style.bg_color = style_color_rgb(cell.red(), cell.green(), cell.blue());
  } else if (cell.style_id != 0) {
    style = page_style(page, static_cast<uint16_t>(cell.style_id));
  }
  return style;
}

Result<void> write(PageWriter& w, std::string_view bytes, CellCoordinate at) {
  return formatter_sink_write(w.sink, bytes, at);
}

Result<void> close_style(PageWriter& w, CellCoordinate at) {
  // Key and value are reset even when nothing is open, so the next cell is compared against the
  // default style.
  w.style_key = 0;
  w.style_value = Style{};
  if (!w.style_open) return {};
  w.style_open = false;
  return write(w, w.options.format == FormatterFormat::html ? "</div>" : "\x1b[0m", at);
}

Result<void> close_link(PageWriter& w, CellCoordinate at) {
  if (!w.link) return {};
  w.link.reset();
  return write(w, w.options.format == FormatterFormat::html ? "</a>" : "\x1b]8;;\x1b\\", at);
}

Result<void> style_change(PageWriter& w, const Cell& cell, CellCoordinate at) {
  uint32_t key = is_background(cell) ? kBackgroundKey : static_cast<uint32_t>(cell.style_id);
  Style value = cell_style_value(w.page, cell);
  // Ids are enough to compare two ordinary cells. Once a background cell is involved the values
  // decide: palette colours 1 and 2 share the key 0x10000 yet differ, while a styled cell may look
  // the same as the colour before it.
  bool due = key != kBackgroundKey && w.style_key != kBackgroundKey ? key != w.style_key
                                                                    : !style_equal(value, w.style_value);
  if (!due) return {};
  bool none = style_is_default(value);
  // Each HTML run is its own div, so the old one ends before the next begins; VT writes the new
  // style without a separate reset.
  if (w.options.format == FormatterFormat::html && w.style_open) {
    auto closed = close_style(w, at);
    if (!closed) return closed;
  }
  w.style_key = key;
  w.style_value = value;
  if (none) {
    bool was_open = w.style_open;
    w.style_open = false;
    // Reached with a style open only in VT form, as HTML has closed its run above.
    return was_open ? write(w, "\x1b[0m", at) : Result<void>{};
  }
  FormatterText text;
  if (w.options.format == FormatterFormat::html) {
    formatter_add_html_run(text, value, w.options.palette);
  } else {
    formatter_add_sgr(text, value, w.options.palette);
  }
  w.style_open = true;
  return write(w, text.view(), at);
}

// In HTML a link with a scheme that is not accepted counts as no link, so its text is written
// without an anchor.
std::optional<uint16_t> cell_link(const PageWriter& w, const Cell& cell) {
  if (!cell.hyperlink) return std::nullopt;
  auto id = page_lookup_hyperlink(w.page, cell);
  if (!id || w.options.format != FormatterFormat::html) return id;
  std::string_view uri = hyperlink_entry_uri(page_hyperlink_entry(w.page, *id), page_block(w.page));
  if (!formatter_html_link_allowed(uri)) return std::nullopt;
  return id;
}

Result<void> link_change(PageWriter& w, const Cell& cell, CellCoordinate at) {
  if (!w.links) return {};
  std::optional<uint16_t> id = cell_link(w, cell);
  if (id == w.link) return {};
  bool html = w.options.format == FormatterFormat::html;
  // Anchors cannot nest, so HTML closes the old one first. In VT form a new OSC 8 replaces the old
  // link, and a close is needed only when no link follows.
  if (html || !id) {
    auto closed = close_link(w, html ? at : formatter_sink_last(w.sink));
    if (!closed || !id) return closed;
  }
  const HyperlinkEntry& entry = page_hyperlink_entry(w.page, *id);
  std::string_view uri = hyperlink_entry_uri(entry, page_block(w.page));
  w.link = id;
  if (html) {
    auto opened = write(w, "<a href=\"", at);
    // The URI passes through HTML escaping, so a quote in it cannot end the attribute; "&" becomes
    // "&amp;".
    if (opened) opened = formatter_write_html_text(w.sink, uri, at);
    if (opened) opened = write(w, "\">", at);
    return opened;
  }
  Result<void> opened = entry.kind == HyperlinkKind::explicit_id ? write(w, "\x1b]8;id=", at) : write(w, "\x1b]8;", at);
  if (opened && entry.kind == HyperlinkKind::explicit_id) {
    opened = write(w, hyperlink_entry_explicit_id(entry, page_block(w.page)), at);
  }
  if (opened) opened = write(w, ";", at);
  if (opened) opened = write(w, uri, at);
  if (opened) opened = write(w, "\x1b\\", at);
  return opened;
}

// Bytes gathered on the stack with one coordinate each, written (and
// mapped) together.
struct RunBuffer {
  FormatterText text;
  // As many slots as text bytes, so the coordinates cannot run out before the text does.
  CellCoordinate coordinates[sizeof(FormatterText::data)];
  size_t mapped = 0;

  // Keeps 16 bytes spare for the next codepoint, whose HTML form can be long: "&#128512;" takes 9.
  bool full() const { return text.length + 16 > sizeof text.data; }
  // Gives the cell to the bytes added since the last call, so it must follow each add. A two-byte
  // UTF-8 character gets the same coordinate twice.
  void map(CellCoordinate at) {
    while (mapped < text.length) coordinates[mapped++] = at;
  }
};

// Coordinates are appended here in bulk and the bytes then go through the plain byte write. Both
// counters are reset, so the buffer can be filled again.
Result<void> run_flush(PageWriter& w, RunBuffer& run) {
  std::optional<FormatterCoordinatesRef>& coordinates = w.sink.coordinates;
  if (coordinates) {
    auto appended = coordinate_list_append_all(*coordinates->list, coordinates->allocator,
                                               std::span(run.coordinates, run.mapped));
    if (!appended) return appended;
  }
  auto written = formatter_sink_write_bytes(w.sink, run.text.view());
  run.text.length = 0;
  run.mapped = 0;
  return written;
}

// The cell `back` cells before (x, y), over row ends; the page's first
// cell at the least.
CellCoordinate step_back(uint16_t x, uint32_t y, uint64_t back, uint16_t cols) {
  // With 10 columns, 3 cells before (1, 2) is index 21 - 3 = 18, which is (8, 1).
  uint64_t index = uint64_t{y} * cols + x;
  index = back > index ? 0 : index - back;
  return {static_cast<uint16_t>(index % cols), static_cast<uint32_t>(index / cols)};
}

// `cursor_in_row`: a cursor move from the last cell written stays in this
// row. It does not at the start of a joined row, where the cursor waits to
// wrap after the row above: blanks there are spaces, the first one wrapping.
Result<void> flush_blanks(PageWriter& w, FormatterTrailing& trailing, uint16_t x, uint16_t x0, uint32_t y,
                          bool cursor_in_row) {
  uint64_t n = trailing.blank_cells;
  if (n == 0) return {};
  // Cleared before writing, because the caller counts the next gap from zero.
  trailing.blank_cells = 0;
  uint16_t cols = w.page.size.cols;
  if (w.options.format == FormatterFormat::vt) {
    // The whole gap lies in this row, so the cursor can jump over it: 3 blanks before x = 5 become
    // "ESC [ 3 C", mapped to cell 2.
    if (cursor_in_row && n <= uint64_t{x} - x0) {
      FormatterText text;
      text.add("\x1b[");
      text.add_decimal(n);
      text.add("C");
      return write(w, text.view(), {static_cast<uint16_t>(x - n), y});
    }
    // Gaps that reach back over a row end are written as spaces. Style and link are closed first,
    // or the spaces would show an underline or a colour the blank cells lack.
    CellCoordinate first = step_back(x, y, n, cols);
    auto closed = close_style(w, first);
    if (closed) closed = close_link(w, first);
    if (!closed) return closed;
  }
  RunBuffer run;
  // Counts down so that each space maps to its own cell: 3 blanks before x = 5 map to cells 2, 3
  // and 4.
  for (uint64_t back = n; back > 0; --back) {
    run.text.add(" ");
    run.map(step_back(x, y, back, cols));
    if (run.full()) {
      auto flushed = run_flush(w, run);
      if (!flushed) return flushed;
    }
  }
  return run_flush(w, run);
}

Result<void> write_cell(PageWriter& w, const Cell& cell, CellCoordinate at) {
  // Reached for cells without text that still carry a style; the space makes the colour visible.
  if (is_background(cell) || cell.codepoint() == 0) return write(w, " ", at);
  auto written = formatter_write_codepoint(w.sink, w.options, cell.codepoint(), at);
  if (!written || cell.content_tag != ContentTag::codepoint_grapheme) return written;
  auto extra = page_grapheme_lookup(w.page, cell);
  if (!extra) return {};
  // The further codepoints of a grapheme map to the same cell as its first.
  for (uint32_t cp : *extra) {
    written = formatter_write_codepoint(w.sink, w.options, cp, at);
    if (!written) return written;
  }
  return {};
}

// Whether a cell can be written as its codepoint alone: no blank to count,
// no style or link to change, no grapheme, no map entry to look up.
bool cell_is_plain_run(const PageWriter& w, const Cell& cell) {
  if (cell.content_tag != ContentTag::codepoint || cell.codepoint() == 0) return false;
  if (w.options.format == FormatterFormat::plain) return !(w.options.trim && cell.codepoint() == ' ');
  // After a background cell the style must be compared by value, which only the per-cell path
  // does.
  if (w.style_key == kBackgroundKey || cell.style_id != w.style_key) return false;
  // An open link also stops the run, since the next cell without a link has to close it first.
  return !w.links || (!cell.hyperlink && !w.link);
}

// The fast path: a run of such cells through one stack buffer. Writes the
// same bytes and coordinates as the per-cell rules; returns the cells it
// consumed, stopping at the first cell it does not handle.
Result<uint16_t> write_run(PageWriter& w, const Cell* cells, uint16_t x, uint16_t x1, uint32_t y) {
  RunBuffer run;
  uint16_t start = x;
  for (; x < x1; ++x) {
    const Cell& cell = cells[x];
    // Spacers write nothing but count as consumed, so the caller can add the result to its column.
    if (is_spacer(cell)) continue;
    if (!cell_is_plain_run(w, cell)) break;
    formatter_add_codepoint(run.text, w.options.format, cell.codepoint());
    run.map({x, y});
    if (run.full()) {
      auto written = run_flush(w, run);
      if (!written) return fail(written.error());
    }
  }
  auto written = run_flush(w, run);
  if (!written) return fail(written.error());
  return static_cast<uint16_t>(x - start);
}

Result<void> write_line_breaks(PageWriter& w, FormatterTrailing& trailing) {
  if (trailing.line_breaks == 0) return {};
  // Breaks stay pending until a row with content follows, so blank rows at the end are not written
  // but handed to the next page.
  CellCoordinate first = formatter_sink_last(w.sink);
  if (w.options.format != FormatterFormat::plain) {
    auto closed = close_style(w, first);
    if (!closed) return closed;
  }
  std::string_view line_break = w.options.format == FormatterFormat::vt ? "\r\n" : "\n";
  for (uint64_t i = 0; i < trailing.line_breaks; ++i) {
    // The first break belongs to the last cell written, the others to the starts of the rows
    // below: after (4, 2), three breaks map to (4, 2), (0, 3) and (0, 4).
    CellCoordinate at = i == 0 ? first : CellCoordinate{0, static_cast<uint32_t>(first.y + i)};
    auto written = write(w, line_break, at);
    if (!written) return written;
  }
  trailing.line_breaks = 0;
  return {};
}

// Written once per page that has a valid range, even if its rows are all blank. VT sets the
// default colours through OSC 10 and 11, HTML opens the block, and plain text adds nothing.
Result<void> write_prologue(PageWriter& w) {
  const FormatterOptions& o = w.options;
  FormatterText text;
  auto add_rgb = [&](const config::Rgb& rgb, std::string_view separator) {
    text.add_hex(rgb.r);
    text.add(separator);
    text.add_hex(rgb.g);
    text.add(separator);
    text.add_hex(rgb.b);
  };
  if (o.format == FormatterFormat::vt) {
    if (o.foreground) {
      text.add("\x1b]10;rgb:");
      add_rgb(*o.foreground, "/");
      text.add("\x1b\\");
    }
    if (o.background) {
      text.add("\x1b]11;rgb:");
      add_rgb(*o.background, "/");
      text.add("\x1b\\");
    }
  } else if (o.format == FormatterFormat::html) {
    text.add("<div style=\"font-family: monospace; white-space: pre;");
    if (o.background) {
      text.add("background-color: #");
      add_rgb(*o.background, "");
      text.add(";");
    }
    if (o.foreground) {
      text.add("color: #");
      add_rgb(*o.foreground, "");
      text.add(";");
    }
    text.add("\">");
  }
  return write(w, text.view(), {});
}

Result<void> write_epilogue(PageWriter& w) {
  CellCoordinate last = formatter_sink_last(w.sink);
  if (w.options.format == FormatterFormat::plain) return {};
  // A style or link still open at the last row is closed here, mapped to the last cell written.
  auto closed = close_style(w, last);
  if (closed) closed = close_link(w, last);
  if (closed && w.options.format == FormatterFormat::html) closed = write(w, "</div>", last);
  return closed;
}

// `content_start`: the first row of the whole content, which no row above
// runs into.
Result<void> write_row(PageWriter& w, FormatterTrailing& trailing, const Row& row, uint16_t x0, uint16_t x1,
                       uint32_t y, bool content_start) {
  const Cell* cells = row_cells(w.page, row);
  // A blank row does not touch pending blank cells; it adds a break, which also keeps the next row
  // from being joined.
  if (x1 <= x0 || row_blank(cells, x0, x1, w.options.format)) {
    ++trailing.line_breaks;
    return {};
  }
  // Joined to the row above by its soft wrap: decided by that row's flag,
  // as the missing line break is, so that the two always agree.
  const bool joined = w.options.unwrap && trailing.line_breaks == 0 && !content_start;
  auto written = write_line_breaks(w, trailing);
  if (!written) return written;
  // Blanks left from the row above count only if this row continues it; otherwise they were
  // trailing and are dropped.
  if (!joined) trailing.blank_cells = 0;
  // With unwrap, a soft-wrapped row leaves no break, and that zero is what marks the next row as
  // joined.
  trailing.line_breaks = row.wrap && w.options.unwrap ? 0 : 1;
  bool cursor_in_row = !joined;
  // Replacements need a lookup for each codepoint, so any map turns the run path off.
  bool fast = w.options.codepoint_map.empty();
  for (uint16_t x = x0; x < x1; ++x) {
    // The run path cannot write a gap, so pending blanks send the next cell through the steps
    // below.
    if (fast && trailing.blank_cells == 0) {
      auto run = write_run(w, cells, x, x1, y);
      if (!run) return fail(run.error());
      if (*run > 0) cursor_in_row = true;
      // x now stands on the cell that stopped the run, which is handled in this same pass; the run
      // path resumes at the following cell.
      x += *run;
      if (x >= x1) break;
    }
    const Cell& cell = cells[x];
    if (is_spacer(cell)) continue;
    if (cell_blank(cell, w.options)) {
      ++trailing.blank_cells;
      continue;
    }
    // The gap goes out before the style and link change, so it is not drawn in the look of the
    // cell after it.
    written = flush_blanks(w, trailing, x, x0, y, cursor_in_row);
    if (written && w.options.format != FormatterFormat::plain) {
      written = style_change(w, cell, {x, y});
      if (written) written = link_change(w, cell, {x, y});
    }
    if (written) written = write_cell(w, cell, {x, y});
    if (!written) return written;
    cursor_in_row = true;
  }
  return {};
}

}  // namespace

Result<FormatterTrailing> formatter_format_page(const Page& page, const FormatterOptions& options,
                                                ByteWriter& writer, std::optional<FormatterCoordinatesRef> coordinates,
                                                const FormatterPageRange& range,
                                                std::optional<FormatterTrailing> incoming) {
  FormatterSink sink{.writer = &writer, .coordinates = coordinates};
  return formatter_format_page_into(sink, page, options, range, incoming);
}

Result<FormatterTrailing> formatter_format_page_into(FormatterSink& sink, const Page& page,
                                                     const FormatterOptions& options, const FormatterPageRange& range,
                                                     std::optional<FormatterTrailing> incoming) {
  FormatterTrailing trailing = incoming.value_or(FormatterTrailing{});
  uint16_t cols = page.size.cols;
  uint16_t rows = page.size.rows;
  // Returns before the prologue, so a range outside the page writes no bytes at all.
  if (range.start_x >= cols || range.start_y >= rows) return trailing;
  // Ends beyond the page are clamped to its last column and row.
  uint16_t end_x = std::min<uint16_t>(range.end_x.value_or(cols - 1), cols - 1);
  uint16_t end_y = std::min<uint16_t>(range.end_y.value_or(rows - 1), rows - 1);
  if (range.start_y > end_y || (range.start_y == end_y && range.start_x > end_x)) return trailing;

  PageWriter w{.page = page, .options = options, .sink = sink};
  // A page without links skips the lookup for each of its cells.
  w.links = page.hyperlink_set.living > 0;
  auto written = write_prologue(w);
  if (!written) return fail(written.error());
  for (uint32_t y = range.start_y; y <= end_y; ++y) {
    const Row& row = page_row(page, y);
    bool edge_first = range.rectangle || y == range.start_y;
    bool edge_last = range.rectangle || y == end_y;
    uint16_t x0 = edge_first ? range.start_x : 0;
    // x1 is exclusive. Columns 3 to 5 over rows 1 to 3 give 3 to the end, a full row, then 0 to 5;
    // as a rectangle, 3 to 5 on each row.
    uint16_t x1 = edge_last && range.end_x ? static_cast<uint16_t>(end_x + 1) : cols;
    if (x0 > 0 && edge_first) {
      const Cell& start = page_cell(page, y, x0);
      // A spacer head is the filler left when a wide character moves to the next row, so starting
      // there selects nothing in this row, not even a line break.
      if (start.wide == Wide::spacer_head) continue;
      // Starting on the second half of a wide character takes in the whole character.
      if (start.wide == Wide::spacer_tail) --x0;
    }
    // Passing no incoming state marks the first page, whose first row has nothing above to join.
    written = write_row(w, trailing, row, x0, x1, y, !incoming && y == range.start_y);
    if (!written) return fail(written.error());
  }
  written = write_epilogue(w);
  if (!written) return fail(written.error());
  // The closing div already ends the line, so one pending break is taken off: two left over become
  // one newline in the next block.
  if (options.format == FormatterFormat::html && trailing.line_breaks > 0) --trailing.line_breaks;
  return trailing;
}

}  // namespace plinket::terminal
