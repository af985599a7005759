/*
 * Writes the cells of tui.screen in row order as inline text, inside one synchronized update.
 * InlinePrinter carries the last drawn position, style and link from cell to cell, because each
 * sequence is formed against what the terminal already has. screen_last is not compared; it only
 * receives the marks for cells hidden under wide ones.
 */
#include "engine/tui/tui_print_screen.h"

#include <algorithm>

#include "engine/tui/render_sequence.h"
#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

struct InlinePrinter {
  Tui& tui;
  ByteWriter& writer;
  // A wide index: a screen may hold more than 65,535 cells.
  size_t i = 0;
  uint16_t row = 0;
  uint16_t col = 0;
  TuiCursorPos cursor_pos;
  bool reposition = false;
  TuiStyle style;
  std::string_view link_uri;

  // With i = 1 and a width of 2 this marks cell 2. The check against the size stops a wide cell at
  // the very end of the screen.
  void mark_covered(uint16_t width) {
    auto& cells = tui.screen_last.cells;
    for (size_t j = i + 1; j < i + width && j < cells.size(); j++) cells[j].skipped = true;
  }

  Result<void> write_cell(const TuiCell& cell, bool row_change) {
    Result<void> r;
    // A wrapped cell follows straight on from the full row above, so the text stays one logical
    // line in the terminal.
    if (reposition || (row_change && !cell.wrapped)) {
      r = render_sequence_inline_move(writer, cursor_pos, row, col);
      link_uri = {};
    }
    if (r && cell.image) r = render_sequence_image(writer, *cell.image);
    if (r) r = render_sequence_style(writer, style, cell.style, tui.caps);
    if (r) r = render_sequence_hyperlink(writer, link_uri, cell.link);
    if (r) r = tui_write(writer, cell.grapheme);
    return r;
  }

  Result<void> cells() {
    const TuiScreen& screen = tui.screen;
    while (i < screen.cells.size()) {
      const TuiCell& cell = screen.cells[i];
      // A width of 0 means not measured yet. The minimum of 1 keeps the loop advancing on text
      // that takes no columns.
      const uint16_t width =
          cell.width != 0 ? cell.width
                          : std::max<uint16_t>(text_display_width(cell.grapheme, tui.caps.width_method), 1);
      bool row_change = false;
      if (col >= screen.width) {
        row++;
        col = 0;
        row_change = true;
      }
      if (cell.is_default) {
        mark_covered(width);
        reposition = true;
      } else {
        if (auto r = write_cell(cell, row_change); !r) {
          mark_covered(width);
          return r;
        }
        cursor_pos = {row, uint16_t(col + width)};
        style = cell.style;
        link_uri = cell.link.uri;
        mark_covered(width);
        reposition = false;
      }
      col = uint16_t(col + width);
      i += width;
    }
    return {};
  }
};

// Reaches the terminal with the caller's next flush.
void close_frame(ByteWriter& writer) { (void)tui_write(writer, "\x1b[m\x1b[?2026l"); }

}  // namespace

Result<void> tui_print_screen(Tui& tui, ByteWriter& writer) {
  if (tui.alt_screen) return fail(Error::NotInPrimaryScreen);
  InlinePrinter printer{tui, writer};
  Result<void> r = tui_write(writer, "\x1b[?25l\x1b[?2026h\x1b[m");
  if (r) r = printer.cells();
  // The synchronized update is ended on failure too, or the terminal could go on holding back its
  // display.
  if (!r) {
    close_frame(writer);
    return r;
  }
  r = tui_write(writer, "\r\n");
  if (r) r = byte_writer_flush(writer);
  close_frame(writer);
  return r;
}

}  // namespace plinket::tui
