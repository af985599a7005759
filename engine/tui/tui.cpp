/*
 * Manages the memory of the two screens and the escape sequences that switch terminal modes on and
 * off. tui_resize builds a new pair of screens, swaps it in and clears the drawn area. Functions
 * that turn a mode on record it in a flag of the Tui, and reset_modes later reads those flags to
 * decide what to undo. Output goes through the caller's ByteWriter, and a failed write ends the
 * sequence it belongs to.
 */
#include "engine/tui/tui.h"

#include <time.h>

#include <memory>

#include "engine/tui/tty_signals.h"
#include "engine/tui/tui_sequence.h"

namespace plinket::tui {
namespace {

constexpr uint64_t kCprExpiryNs = 1'000'000'000;
// Covers both coordinate formats, 1006 and 1016, so switching off does not depend on which one
// tui_set_mouse_mode chose.
constexpr std::string_view kMouseOff = "\x1b[?1002;1003;1004;1006;1016l";

uint64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return uint64_t(now.tv_sec) * 1'000'000'000u + uint64_t(now.tv_nsec);
}

void free_arena(const Allocator& allocator, config::Arena* arena) {
  if (arena == nullptr) return;
  // The arena's blocks go back to its parent first, while the Arena object that keeps track of
  // them still exists.
  config::arena_deinit(*arena);
  allocator.destroy(arena);
}

// The last screen's cells live in its own arena, blank with " ".
Result<TuiLastScreen> make_last_screen(const Allocator& allocator, uint16_t width, uint16_t height) {
  TuiLastScreen last;
  last.width = width;
  last.height = height;
  last.arena = allocator.create<config::Arena>();
  if (last.arena == nullptr) return fail(Error::OutOfMemory);
  last.arena->parent = allocator;
  // Widened before multiplying, because two 16-bit values multiply as int: 65535 x 65535 would
  // overflow it.
  const size_t count = size_t(width) * height;
  // A screen without cells still owns its arena, which tui_free_screens releases like any other.
  if (count == 0) return last;
  const Allocator arena = config::arena_allocator(*last.arena);
  last.cells = arena.alloc_array<TuiLastCell>(count);
  if (last.cells.empty()) {
    free_arena(allocator, last.arena);
    return fail(Error::OutOfMemory);
  }
  for (TuiLastCell& cell : last.cells) {
    std::construct_at(&cell);
    if (!tui_byte_list_assign(cell.grapheme, arena, " ")) {
      // Dropping the arena also releases the cells and the graphemes assigned so far, so no loop
      // has to undo them.
      free_arena(allocator, last.arena);
      return fail(Error::OutOfMemory);
    }
  }
  return last;
}

// Stops at the first failed write, as every operation here does.
template <typename... Parts>
Result<void> write_all(ByteWriter& writer, Parts... parts) {
  Result<void> result;
  ((result = result ? tui_write(writer, parts) : result), ...);
  return result;
}

}  // namespace

void tui_free_screens(Tui& tui, const Allocator& allocator) {
  TuiScreen& screen = tui.screen;
  // previous_cursors may point at the same array as secondary_cursors; the comparison keeps that
  // array from being freed twice.
  if (tui.previous_cursors.data() != screen.secondary_cursors.data()) allocator.free_array(tui.previous_cursors);
  allocator.free_array(screen.secondary_cursors);
  allocator.free_array(screen.cells);
  free_arena(allocator, tui.screen_last.arena);
  tui.previous_cursors = {};
  tui.drawn_cursors = {};
  screen.secondary_cursors = {};
  screen.cells = {};
  screen.width = screen.height = 0;
  tui.screen_last = {};
}

Result<void> tui_resize(Tui& tui, const Allocator& allocator, ByteWriter& writer, TuiWindowSize size) {
  const size_t count = size_t(size.rows) * size.cols;
  std::span<TuiCell> cells = allocator.alloc_array<TuiCell>(count);
  if (count > 0 && cells.empty()) return fail(Error::OutOfMemory);
  for (TuiCell& cell : cells) std::construct_at(&cell);
  // Both new screens exist before the old ones are touched, so this is the last step that can run
  // out of memory.
  auto last = make_last_screen(allocator, size.cols, size.rows);
  if (!last) {
    allocator.free_array(cells);
    return fail(last.error());
  }
  // The cursor lists belong to the old screen and go with it.
  tui_free_screens(tui, allocator);
  TuiScreen& screen = tui.screen;
  screen = TuiScreen{};
  screen.cells = cells;
  screen.width = size.cols;
  screen.height = size.rows;
  screen.width_pix = size.x_pixel;
  screen.height_pix = size.y_pixel;
  screen.width_method = tui.caps.width_method;
  tui.screen_last = *last;
  // Packed into one word so that the reader gets a matching set from a single load. With 24 rows
  // and 80 columns the low 32 bits are 0x00500018: 0x18 rows, then 0x50 columns.
  tui.reader_size = uint64_t(size.rows) | uint64_t(size.cols) << 16 | uint64_t(size.x_pixel) << 32 |
                    uint64_t(size.y_pixel) << 48;

  Result<void> written;
  if (!tui.alt_screen) {
    // Inline, the drawn area starts somewhere down the page, so the cursor climbs back to it one
    // line per ESC M: a cursor_row of 3 sends three. The alternate screen starts at the terminal's
    // home position, which can be addressed directly.
    written = tui_write_repeated(writer, "\x1bM", tui.cursor_row);
    if (written) written = tui_write(writer, "\r");
  } else {
    written = tui_write(writer, "\x1b[H");
  }
  tui.cursor_row = 0;
  tui.cursor_col = 0;
  if (!written) return written;
  // Attributes are reset before the erase because many terminals fill erased cells with the
  // current background colour. The cursor stays hidden afterwards.
  if (auto cleared = tui_write(writer, "\x1b[m\x1b[J\x1b[?25l"); !cleared) return cleared;
  return byte_writer_flush(writer);
}

namespace {

// Where a flag is cleared here, that happens after its sequence was written without error, so a
// reset that failed part way can be repeated and picks up at the mode that failed.
Result<void> reset_modes(Tui& tui, ByteWriter& writer) {
  if (auto w = tui_write(writer, "\x1b[?25h\x1b[m"); !w) return w;
  if (tui.screen.cursor_shape != TuiCursorShape::default_shape) {
    if (auto w = tui_write(writer, "\x1b[0 q"); !w) return w;
  }
  if (tui.kitty_keyboard_pushed) {
    // Pops one entry from the terminal's stack of keyboard flags. A second pop could remove an
    // entry of the program that ran before, which the flag prevents. The main and alternate
    // screens have separate stacks, so this must go out before the alternate screen is left.
    if (auto w = tui_write(writer, "\x1b[<u"); !w) return w;
    tui.kitty_keyboard_pushed = false;
  }
  if (tui.mouse) {
    if (auto w = tui_write(writer, kMouseOff); !w) return w;
    if (auto w = byte_writer_flush(writer); !w) return w;
  }
  if (tui.bracketed_paste) {
    if (auto w = tui_write(writer, "\x1b[?2004l"); !w) return w;
    if (auto w = byte_writer_flush(writer); !w) return w;
    tui.bracketed_paste = false;
  }
  if (!tui.alt_screen) {
    if (auto w = tui_write(writer, "\r"); !w) return w;
    if (auto w = tui_write_repeated(writer, "\x1bM", tui.cursor_row); !w) return w;
    if (auto w = tui_write(writer, "\x1b[J"); !w) return w;
  } else {
    if (auto w = tui_write(writer, "\x1b[H\x1b[J\x1b[?1049l"); !w) return w;
    // Flushed before the flag and the signal code are updated, so neither says the main screen is
    // back while the bytes still sit in the buffer.
    if (auto w = byte_writer_flush(writer); !w) return w;
    tui.alt_screen = false;
    tty_signals_note_alt_screen(false);
  }
  if (tui.color_scheme_reports) {
    if (auto w = tui_write(writer, "\x1b[?2031l"); !w) return w;
    tui.color_scheme_reports = false;
  }
  if (tui.grapheme_clusters) {
    if (auto w = tui_write(writer, "\x1b[?2027l"); !w) return w;
    tui.grapheme_clusters = false;
    tty_signals_note_grapheme_clusters(false);
  }
  // The reader sets this one, so it is not a plain flag like the others.
  if (tui.in_band_resize) {
    if (auto w = tui_write(writer, "\x1b[?2048l"); !w) return w;
    tui.in_band_resize = false;
  }
  struct Mode {
    bool Tui::*flag;
    std::string_view off;
  };
  // The OSC sequences 110, 111 and 112 put the terminal's own foreground, background and cursor
  // colours back.
  static constexpr Mode kModes[] = {
      {&Tui::fg_color_set, "\x1b]110\x1b\\"},
      {&Tui::bg_color_set, "\x1b]111\x1b\\"},
      {&Tui::cursor_color_set, "\x1b]112\x1b\\"},
  };
  for (const Mode& mode : kModes) {
    if (!(tui.*mode.flag)) continue;
    if (auto w = tui_write(writer, mode.off); !w) return w;
    tui.*mode.flag = false;
  }
  return byte_writer_flush(writer);
}

}  // namespace

Result<void> tui_reset_state(Tui& tui, const TuiResetOptions& options, ByteWriter& writer) {
  Result<void> result = reset_modes(tui, writer);
  if (options.free) tui_free_screens(tui, options.allocator);
  return result;
}

Result<void> tui_set_mouse_mode(Tui& tui, ByteWriter& writer, bool on) {
  Result<void> written;
  if (!on) {
    written = tui_write(writer, kMouseOff);
  } else {
    // Set before the write, so that tui_reset_state switches the mouse off even if only part of
    // the sequence got out.
    tui.mouse = true;
    if (!tui.caps.pixel_mouse) {
      written = tui_write(writer, "\x1b[?1002;1003;1004;1006h");
    } else {
      tui.pixel_mouse_reports = true;
      // Format 1016 reports positions in pixels where 1006 reports cells; pixel_mouse_reports
      // records that the pixel format was requested.
      written = tui_write(writer, "\x1b[?1002;1003;1004;1016h");
    }
  }
  if (!written) return written;
  return byte_writer_flush(writer);
}

Result<void> tui_subscribe_color_scheme(Tui& tui, ByteWriter& writer) {
  // The first sequence asks for the current scheme at once, the second for a report whenever it
  // changes.
  if (auto w = tui_write(writer, "\x1b[?996n\x1b[?2031h"); !w) return w;
  if (auto w = byte_writer_flush(writer); !w) return w;
  tui.color_scheme_reports = true;
  return {};
}

Result<void> tui_write_osc(ByteWriter& writer, std::string_view title) {
  if (auto w = write_all(writer, std::string_view("\x1b]2;"), title, kSt); !w) return w;
  return byte_writer_flush(writer);
}

uint32_t tui_cpr_pending(Tui& tui) {
  // The lock spans the age check and the reset, so the reader cannot change the count between
  // them. Expiry drops the whole count: with two queries pending and a stamp of 5.0 s, a call at
  // 5.9 s returns 2 and one at 6.0 s returns 0.
  futex_mutex_lock(&tui.cpr_lock);
  if (tui.cpr_queries_pending != 0 && monotonic_ns() - tui.cpr_query_time >= kCprExpiryNs) {
    tui.cpr_queries_pending = 0;
  }
  const uint32_t pending = tui.cpr_queries_pending;
  futex_mutex_unlock(&tui.cpr_lock);
  return pending;
}

}  // namespace plinket::tui
