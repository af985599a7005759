/*
 * Brings the terminal from the last drawn screen to tui.screen by writing the cells that differ.
 * Renderer::run walks the cells; the first changed one opens the frame through tui_render_begin,
 * or run opens it beforehand when must_open_now says so, and without an open frame finish() is not
 * called. Each drawn cell is recorded in screen_last, which the next render compares against.
 * TuiRenderFrame carries the cursor position and whether a move is due, while the cursor row kept
 * in Tui links one inline frame to the next.
 */
#include "engine/tui/tui_render.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/tui/cursor_position.h"
#include "engine/tui/render_sequence.h"
#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

constexpr std::string_view kScope = "tarnix";

bool same_storage(std::span<const TuiCursorPos> a, std::span<const TuiCursorPos> b) {
  return a.data() == b.data() && a.size() == b.size();
}

// Cursor and mouse shapes are sent by finish(), which runs only in an open frame, so a change in
// them has to open one even when no cell differs.
bool must_open_now(const Tui& tui) {
  const TuiScreen& s = tui.screen;
  const TuiLastScreen& last = tui.screen_last;
  if (tui.refresh) return true;
  if (s.cursor_visible != last.cursor_visible || s.cursor_shape != last.cursor_shape ||
      s.mouse_shape != last.mouse_shape) {
    return true;
  }
  // Where a hidden cursor stands makes no visible difference.
  if (!s.cursor_visible) return false;
  return s.cursor_row != tui.cursor_row || s.cursor_col != tui.cursor_col ||
         same_storage(s.secondary_cursors, tui.drawn_cursors);
}

void record_cell(TuiLastScreen& last, uint16_t col, uint16_t row, const TuiCell& cell) {
  if (col >= last.width || row >= last.height) return;
  TuiLastCell& target = last.cells[size_t(row) * last.width + col];
  const Allocator arena = config::arena_allocator(*last.arena);
  // A failed assignment is only logged: the remaining fields are still recorded and the cell is
  // still drawn.
  if (auto r = tui_byte_list_assign(target.grapheme, arena, cell.grapheme); !r) {
    log_warn(kScope, "couldn't write grapheme: {}", error_name(r.error()));
  }
  if (auto r = tui_byte_list_assign(target.uri, arena, cell.link.uri); !r) {
    log_warn(kScope, "couldn't write uri: {}", error_name(r.error()));
  }
  if (auto r = tui_byte_list_assign(target.uri_id, arena, cell.link.params); !r) {
    log_warn(kScope, "couldn't write uri_id: {}", error_name(r.error()));
  }
  target.style = cell.style;
  target.is_default = cell.is_default;
}

// Scaled text covers `scale` rows and scale x width columns from its cell.
void mark_scaled_cover(TuiLastScreen& last, uint16_t col, uint16_t row, const TuiCell& cell) {
  // With scale 2 and width 2 the text covers 2 rows of 4 columns, so seven cells besides its own
  // are marked. They lie ahead in the walk, which then leaves them alone instead of drawing over
  // the text.
  const uint32_t scale = cell.scale.scale();
  const uint32_t columns = std::max<uint32_t>((scale * cell.width) % 256, 1);
  for (uint32_t r = 0; r < scale; r++) {
    for (uint32_t c = 0; c < columns; c++) {
      if (r == 0 && c == 0) continue;
      const uint32_t y = row + r;
      const uint32_t x = col + c;
      if (x < last.width && y < last.height) last.cells[size_t(y) * last.width + x].skip = true;
    }
  }
}

// Picks one of three forms: the bare text, the text with its width when the terminal takes
// explicit widths and the cell is at least 2 columns wide, or the text with its scale. On a
// terminal without scaled text the scale is ignored. A wide cell gives "w=2;" and the text; one of
// scale 2 and width 1 gives "s=2:w=1;" and the text.
Result<void> write_text(ByteWriter& writer, const TuiCell& cell, uint16_t width, const TuiCapabilities& caps) {
  const TuiTextScale scale = cell.scale;
  if (!caps.scaled_text || scale.is_default()) {
    if (!caps.explicit_width || width < 2) return tui_write(writer, cell.grapheme);
    Result<void> r = tui_write(writer, "\x1b]66;w=");
    if (r) r = tui_write_decimal(writer, width);
    if (r) r = tui_write(writer, ";");
    if (r) r = tui_write(writer, cell.grapheme);
    if (r) r = tui_write(writer, kSt);
    return r;
  }
  Result<void> r = tui_write(writer, "\x1b]66;s=");
  if (r) r = tui_write_decimal(writer, scale.scale());
  if (r) r = tui_write(writer, ":w=");
  if (r) r = tui_write_decimal(writer, width);
  // A denominator of 1 means there is no fraction, and the alignment is left out along with it.
  if (scale.denominator() != 1) {
    if (r) r = tui_write(writer, ":n=");
    if (r) r = tui_write_decimal(writer, scale.numerator());
    if (r) r = tui_write(writer, ":d=");
    if (r) r = tui_write_decimal(writer, scale.denominator());
    if (r) r = tui_write(writer, ":v=");
    if (r) r = tui_write_decimal(writer, scale.vertical_alignment());
  }
  if (r) r = tui_write(writer, ";");
  if (r) r = tui_write(writer, cell.grapheme);
  if (r) r = tui_write(writer, kSt);
  return r;
}

struct Renderer {
  Tui& tui;
  ByteWriter& writer;
  TuiRenderFrame frame;
  uint16_t row = 0;
  uint16_t col = 0;
  TuiStyle style;
  std::string_view link_uri;

  Result<void> move_to_cell() {
    frame.reposition = false;
    link_uri = {};
    // Terminal positions count from 1, so row 0, column 0 is sent as 1, 1. Outside the alternate
    // screen the frame's place on the terminal is unknown, and the move is made relative to the
    // last drawn position.
    if (tui.alt_screen) return write_cursor_position(writer, uint16_t(row + 1), uint16_t(col + 1));
    return render_sequence_inline_move(writer, frame.cursor_pos, row, col);
  }

  Result<void> write_changed(size_t i, const TuiCell& cell, uint16_t width) {
    // Has to come first: opening the frame homes the cursor, resets the style and sets reposition,
    // which the steps below rely on.
    if (auto r = tui_render_begin(tui, writer, frame); !r) return r;
    TuiLastScreen& last = tui.screen_last;
    last.cells[i].skipped = false;
    record_cell(last, col, row, cell);
    if (tui.caps.scaled_text && cell.scale.scale() > 1) mark_scaled_cover(last, col, row, cell);
    Result<void> r;
    if (frame.reposition) r = move_to_cell();
    if (r && cell.image) r = render_sequence_image(writer, *cell.image);
    if (r) r = render_sequence_style(writer, style, cell.style, tui.caps);
    if (r) r = render_sequence_hyperlink(writer, link_uri, cell.link);
    if (r) r = write_text(writer, cell, width, tui.caps);
    return r;
  }

  void mark_covered(size_t i, uint16_t width) {
    auto& cells = tui.screen_last.cells;
    for (size_t j = i + 1; j < i + width && j < cells.size(); j++) cells[j].skipped = true;
  }

  Result<void> cells() {
    const TuiScreen& screen = tui.screen;
    size_t i = 0;
    while (i < screen.cells.size()) {
      const TuiCell& cell = screen.cells[i];
      // A width of 0 is measured here, and at least 1 is used so that the walk moves forward.
      const uint16_t width =
          cell.width != 0 ? cell.width
                          : std::max<uint16_t>(text_display_width(cell.grapheme, tui.caps.width_method), 1);
      if (col >= screen.width) {
        row++;
        col = 0;
        // After a drawn cell at the end of the row above, wrapped text simply runs on. If that
        // cell was left out instead, reposition is already set.
        if (!cell.wrapped) frame.reposition = true;
      }
      const TuiLastCell& last = tui.screen_last.cells[i];
      // Cells under scaled text are left out even on a refresh. A cell that was hidden under a
      // wide one is drawn even if its record matches, since the terminal showed the wide character
      // there: when a two-column character gives way to two narrow ones, the second must be
      // written too.
      const bool unchanged =
          last.skip || (!tui.refresh && !last.skipped && !cell.image && tui_last_cell_matches(last, cell));
      if (unchanged) {
        // Nothing was written here, so the terminal's cursor is no longer where the next cell
        // goes.
        frame.reposition = true;
        // The link stays remembered: each further unchanged cell closes it again.
        if (!link_uri.empty()) {
          if (auto r = tui_write(writer, "\x1b]8;;\x1b\\"); !r) {
            mark_covered(i, width);
            return r;
          }
        }
      } else {
        if (auto r = write_changed(i, cell, width); !r) {
          // The marks are set on failure too, so the next render does not trust the records of the
          // covered cells.
          mark_covered(i, width);
          return r;
        }
        frame.cursor_pos = {row, uint16_t(col + width)};
        style = cell.style;
        link_uri = cell.link.uri;
      }
      mark_covered(i, width);
      col = uint16_t(col + width);
      // Steps past the covered cells; a cell 2 wide at index 4 is followed by index 6.
      i += width;
    }
    return {};
  }

  Result<void> move_to_screen_cursor() {
    const TuiScreen& s = tui.screen;
    Result<void> r;
    if (tui.alt_screen) {
      r = write_cursor_position(writer, uint16_t(s.cursor_row + 1), uint16_t(s.cursor_col + 1));
    } else {
      r = tui_write(writer, "\r");
      const TuiCursorPos at = frame.cursor_pos;
      // From row 5 to a cursor in row 2 this sends three reverse line feeds; going down sends
      // newlines. The carriage return above makes the column count from 0.
      if (r && s.cursor_row < at.row) r = tui_write_repeated(writer, "\x1bM", at.row - s.cursor_row);
      if (r && s.cursor_row > at.row) r = tui_write_repeated(writer, "\n", s.cursor_row - at.row);
      if (r && s.cursor_col != 0) r = render_sequence_cursor_forward(writer, s.cursor_col);
    }
    // The next inline frame climbs this many rows to find its top.
    tui.cursor_row = s.cursor_row;
    tui.cursor_col = s.cursor_col;
    if (r) r = tui_write(writer, "\x1b[?25h");
    if (r && tui.caps.multi_cursor) {
      r = tui_write(writer, "\x1b[>0;4 q");
      for (const TuiCursorPos& extra : s.secondary_cursors) {
        if (r) r = tui_write(writer, "\x1b[>29;2:");
        // Positions are sent counting from 1: row 1, column 4 becomes 2:5.
        if (r) r = tui_write_decimal(writer, extra.row + 1);
        if (r) r = tui_write(writer, ":");
        if (r) r = tui_write_decimal(writer, extra.col + 1);
        if (r) r = tui_write(writer, " q");
      }
      if (r) {
        tui.previous_cursors = tui.drawn_cursors;
        tui.drawn_cursors = tui.screen.secondary_cursors;
      }
    }
    return r;
  }

  Result<void> finish() {
    TuiScreen& s = tui.screen;
    TuiLastScreen& last = tui.screen_last;
    Result<void> r;
    if (!s.cursor_visible) {
      // The cursor was hidden when the frame opened and stays where drawing left it. That place is
      // kept so that the next inline frame knows how far up to go.
      tui.cursor_row = frame.cursor_pos.row;
      tui.cursor_col = frame.cursor_pos.col;
    } else {
      r = move_to_screen_cursor();
    }
    last.cursor_visible = s.cursor_visible;
    if (r && s.mouse_shape != last.mouse_shape) {
      r = tui_write(writer, "\x1b]22;");
      if (r) r = tui_write(writer, tui_mouse_shape_name(s.mouse_shape));
      if (r) r = tui_write(writer, kSt);
      // Recorded only once it is written, so after a failure the shapes still differ and the next
      // render sends it again.
      if (r) last.mouse_shape = s.mouse_shape;
    }
    if (r && s.cursor_shape != last.cursor_shape) {
      r = tui_write(writer, "\x1b[");
      if (r) r = tui_write_decimal(writer, int(s.cursor_shape));
      if (r) r = tui_write(writer, " q");
      if (r) last.cursor_shape = s.cursor_shape;
    }
    if (r) r = tui_write(writer, "\x1b[?2026l");
    if (r) {
      // From here on the update is closed, and a failing flush does not make tui_render close it a
      // second time.
      frame.sync_active = false;
      r = byte_writer_flush(writer);
    }
    return r;
  }

  Result<void> run() {
    // The marks hold for one render; scaled text drawn during the walk sets them afresh.
    for (TuiLastCell& last : tui.screen_last.cells) last.skip = false;
    if (must_open_now(tui)) {
      if (auto r = tui_render_begin(tui, writer, frame); !r) return r;
    }
    if (auto r = cells(); !r) return r;
    if (!frame.started) return {};
    return finish();
  }
};

}  // namespace

// Opens the frame once and returns at once on further calls in the same frame. It starts the
// synchronized update, hides the cursor, goes to the top left cell and resets the style, so that
// the position {0, 0} and the Renderer's default style match the terminal.
Result<void> tui_render_begin(Tui& tui, ByteWriter& writer, TuiRenderFrame& frame) {
  if (frame.started) return {};
  frame.started = true;
  frame.sync_active = true;
  Result<void> r = tui_write(writer, "\x1b[?2026h\x1b[?25l");
  if (r) r = tui.alt_screen ? tui_write(writer, "\x1b[H") : tui_write(writer, "\r");
  // With the cursor left in row 3 by the last frame, three reverse line feeds lead back to row 0.
  if (r && !tui.alt_screen) r = tui_write_repeated(writer, "\x1bM", tui.cursor_row);
  if (r) r = tui_write(writer, "\x1b[m");
  frame.cursor_pos = {0, 0};
  frame.reposition = true;
  // This removes the images on display, which is why a cell with an image is not taken as
  // unchanged for matching its record.
  if (r && tui.caps.kitty_graphics) r = tui_write(writer, "\x1b_Ga=d\x1b\\");
  return r;
}

Result<void> tui_render(Tui& tui, ByteWriter& writer) {
  Renderer renderer{tui, writer};
  Result<void> result = renderer.run();
  // A frame that failed half way is still closed, or the terminal could keep holding back its
  // display. The result of this write is dropped, so the caller gets the first error.
  if (!result && renderer.frame.sync_active) (void)tui_write(writer, "\x1b[?2026l");
  tui.refresh = false;
  return result;
}

}  // namespace plinket::tui
