// One terminal user interface: the screen a program draws into, the screen
// last written to the terminal, the capabilities detected for the terminal
// and every terminal mode the interface switched on, so that
// tui_reset_state undoes exactly those. It writes through the writer of a
// Tty that its user passes in; it never owns the Tty.
//
// A user fills a Tui with the defaults below and sizes it with tui_resize;
// after tui_reset_state with freeing, the screens are empty again.
#pragma once

#include <atomic>
#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/base/futex.h"
#include "engine/tui/text_width.h"
#include "engine/tui/tui_screen.h"
#include "engine/tui/tui_shared.h"

namespace plinket::tui {

// What the terminal supports, set by the input reader as replies arrive.
// `rgb_sgr` says how the renderer writes direct underline colours.
struct TuiCapabilities {
  TuiShared<bool> kitty_keyboard = false;
  TuiShared<bool> kitty_graphics = false;
  TuiShared<bool> no_color = false;
  TuiShared<bool> rgb = false;
  TuiShared<TuiWidthMethod> width_method = TuiWidthMethod::wcwidth;
  TuiShared<bool> pixel_mouse = false;
  TuiShared<bool> color_scheme_updates = false;
  TuiShared<bool> explicit_width = false;
  TuiShared<bool> scaled_text = false;
  TuiShared<bool> multi_cursor = false;
  TuiShared<bool> program_status = false;
  TuiShared<bool> legacy_sgr = false;
  TuiShared<bool> rgb_sgr = true;
  // The terminal reported grapheme clustering (mode 2027) on before it was
  // asked for.
  TuiShared<bool> grapheme_clusters_on = false;
};

// Window size as TIOCGWINSZ reports it.
struct TuiWindowSize {
  uint16_t rows = 0;
  uint16_t cols = 0;
  uint16_t x_pixel = 0;
  uint16_t y_pixel = 0;
};

// Used by the thread that renders; the input reader sets capabilities,
// `queries_done` and `in_band_resize`, and takes `cpr_lock`.
struct Tui {
  // Cursor-position queries sent and not yet answered; a count whose query
  // is a second old or more counts as zero.
  uint64_t cpr_query_time = 0;  // monotonic nanoseconds
  uint32_t cpr_queries_pending = 0;
  FutexMutex cpr_lock;

  std::span<char* const> env;
  TuiScreen screen;
  TuiLastScreen screen_last;
  // Kitty keyboard flags asked for: all but the report of event types.
  uint8_t kitty_keyboard_flags = 29;
  // Where the terminal's cursor is, relative to the drawn area's top-left
  // cell; inline, how many lines below the first drawn line.
  uint16_t cursor_row = 0;
  uint16_t cursor_col = 0;
  std::span<TuiCursorPos> drawn_cursors;
  std::span<TuiCursorPos> previous_cursors;
  bool refresh = false;

  // Modes switched on, each undone by tui_reset_state.
  bool alt_screen = false;
  bool kitty_keyboard_pushed = false;
  bool bracketed_paste = false;
  bool mouse = false;
  TuiShared<bool> pixel_mouse_reports = false;
  bool color_scheme_reports = false;
  TuiShared<bool> in_band_resize = false;
  bool grapheme_clusters = false;
  bool fg_color_set = false;
  bool bg_color_set = false;
  bool cursor_color_set = false;

  // The screen's size in cells and pixels for the reader's pixel-to-cell
  // conversion, published by tui_resize (rows, cols, x and y pixels, 16
  // bits each from the low end).
  TuiShared<uint64_t> reader_size = 0;

  std::atomic<uint32_t> queries_answered{0};
  TuiCapabilities caps;
  TuiShared<bool> queries_done = true;
};

// Replaces both screens with rows x cols blank ones and clears the drawn
// area. On OutOfMemory the old screens stay and nothing is written. Every
// resize and the freeing reset of one Tui use the same allocator, which
// outlives the screens (the last screen's arena draws on it).
Result<void> tui_resize(Tui& tui, const Allocator& allocator, ByteWriter& writer, TuiWindowSize size);

struct TuiResetOptions {
  Allocator allocator = c_allocator();
  bool free = false;  // also free both screens
};
// Undoes every mode switched on; a failed write skips the later writes but
// not the freeing.
Result<void> tui_reset_state(Tui& tui, const TuiResetOptions& options, ByteWriter& writer);

Result<void> tui_set_mouse_mode(Tui& tui, ByteWriter& writer, bool on);
Result<void> tui_subscribe_color_scheme(Tui& tui, ByteWriter& writer);

// Sets the window title (OSC 2); the title's bytes go out unchanged.
Result<void> tui_write_osc(ByteWriter& writer, std::string_view title);

uint32_t tui_cpr_pending(Tui& tui);

// Frees the screens' memory and leaves both screens empty.
void tui_free_screens(Tui& tui, const Allocator& allocator);

}  // namespace plinket::tui
