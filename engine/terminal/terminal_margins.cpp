/*
 * Turns 1-based margin requests into the 0-based, inclusive scroll region and homes the cursor
 * after each accepted change. Requests are clamped to the grid first, then refused if fewer than
 * two rows or columns remain.
 */
#include "engine/terminal/terminal_margins.h"

#include <algorithm>

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {

void terminal_cursor_home(Terminal& terminal) {
  Screen& screen = *terminal.active;
  screen.cursor.pending_wrap = false;
  if (modes_get(terminal.modes, Mode::origin)) {
    screen_cursor_absolute(screen, terminal.scroll_region.left, terminal.scroll_region.top);
  } else {
    screen_cursor_absolute(screen, 0, 0);
  }
}

void terminal_set_top_bottom_margin(Terminal& terminal, uint16_t top, uint16_t bottom) {
  const uint16_t t = std::max<uint16_t>(top, 1);
  const uint16_t b = bottom == 0 ? terminal.rows : std::min(bottom, terminal.rows);
  // On 24 rows, a request for 5 to 99 becomes 5 to 24 and is stored as 4 and 23.
  if (t >= b) return;
  terminal.scroll_region.top = uint16_t(t - 1u);
  terminal.scroll_region.bottom = uint16_t(b - 1u);
  terminal_cursor_home(terminal);
}

void terminal_set_left_right_margin(Terminal& terminal, uint16_t left, uint16_t right) {
  if (!modes_get(terminal.modes, Mode::enable_left_and_right_margin)) return;
  const uint16_t l = std::max<uint16_t>(left, 1);
  const uint16_t r = right == 0 ? terminal.cols : std::min(right, terminal.cols);
  if (l >= r) return;
  terminal.scroll_region.left = uint16_t(l - 1u);
  terminal.scroll_region.right = uint16_t(r - 1u);
  // The plain_print flag depends on the right margin being the last column, so it is recomputed
  // after the margin changes.
  terminal_refresh_plain_print(terminal);
  terminal_cursor_home(terminal);
}

void terminal_left_right_margin_ambiguous(Terminal& terminal) {
  if (modes_get(terminal.modes, Mode::enable_left_and_right_margin)) {
    // Zeros select the full width, so this resets the side margins.
    terminal_set_left_right_margin(terminal, 0, 0);
  } else {
    terminal_save_cursor(terminal);
  }
}

}  // namespace plinket::terminal
