/*
 * Moves the cursor of the active screen, and keeps the tab stops, the saved cursor and the cursor
 * style. Absolute moves, and the HPR and VPR forms built on them, meet in terminal_set_cursor_pos,
 * which translates 1-based positions through a Frame: the whole grid, or the scroll region in
 * origin mode. The up, down, left and right moves work on grid coordinates instead and choose
 * their limit by which side of the margin the cursor starts on. Pending wrap is cleared by these
 * moves but left alone by tabs.
 */
#include "engine/terminal/terminal_cursor_motion.h"

#include <algorithm>

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

// Where positions count from, and where they stop (exclusive).
struct Frame {
  uint32_t x_offset = 0;
  uint32_t y_offset = 0;
  uint32_t x_limit = 0;
  uint32_t y_limit = 0;
};

Frame cursor_frame(const Terminal& terminal) {
  const ScrollRegion& region = terminal.scroll_region;
  if (modes_get(terminal.modes, Mode::origin)) {
    // Region edges are inclusive while frame limits are exclusive, hence the added ones.
    return {region.left, region.top, region.right + 1u, region.bottom + 1u};
  }
  return {0, 0, terminal.cols, terminal.rows};
}

// The cursor's 0-based position inside the frame (0 above or left of it).
uint32_t frame_row(const Terminal& terminal) {
  const uint16_t y = terminal.active->cursor.y;
  const Frame frame = cursor_frame(terminal);
  // In origin mode the cursor can still stand above the region; taking 0 avoids an unsigned
  // underflow and brings it to the region's first row on the next positioning.
  return y >= frame.y_offset ? y - frame.y_offset : 0;
}

uint32_t frame_col(const Terminal& terminal) {
  const uint16_t x = terminal.active->cursor.x;
  const Frame frame = cursor_frame(terminal);
  return x >= frame.x_offset ? x - frame.x_offset : 0;
}

// A plain narrowing would wrap: column 79 plus a count of 65535 plus 1 is 65615, which would turn
// into 79 instead of a position past the right edge.
uint16_t saturate(uint32_t value) { return uint16_t(std::min<uint32_t>(value, UINT16_MAX)); }

void move_to(Screen& screen, uint16_t x, uint16_t y) {
  if (y == screen.cursor.y) return screen_cursor_set_x(screen, x);
  screen_cursor_absolute(screen, x, y);
}

// The first column CUB may reach from the cursor.
uint16_t left_limit(const Terminal& terminal) {
  const uint16_t left = terminal.scroll_region.left;
  // A cursor already left of the margin may go on to column 0. The result never exceeds the
  // cursor's column, so subtracting it from x cannot underflow.
  return terminal.active->cursor.x < left ? 0 : left;
}

void move_left_within_row(Terminal& terminal, uint16_t m) {
  Screen& screen = *terminal.active;
  // Requires m to be no more than the cursor's column; callers clamp it with left_limit.
  screen_cursor_set_x(screen, uint16_t(screen.cursor.x - m));
}

bool row_above_wraps(Screen& screen) {
  PinMove above = pin_up_overflow(*screen.cursor.page_pin, 1);
  // Any other kind means there was no full row to step up to, which counts as not wrapped.
  if (above.kind != PinMoveKind::offset) return false;
  return page_row(page_node_page(*above.pin.node), above.pin.y).wrap != 0;
}

// Backs up n columns across rows whether or not they were soft-wrapped, going from the top margin
// round to the bottom one. Stepping onto another row costs one column, so n shrinks on each pass
// and the loop ends. On a 10x6 grid, 12 steps from column 0 of row 1 reach column 9 of row 0 with
// 11 left, then column 0 with 2 left, then column 9 of row 5 with 1 left, and end in column 8.
void cursor_left_extended(Terminal& terminal, uint32_t n) {
  Screen& screen = *terminal.active;
  const ScrollRegion& region = terminal.scroll_region;
  uint32_t m = std::min<uint32_t>(n, screen.cursor.x - left_limit(terminal));
  move_left_within_row(terminal, uint16_t(m));
  while (n > m) {
    // Tested before row 0, so a region that starts at row 0 wraps to its bottom; the row 0 stop is
    // for a cursor above the region.
    if (screen.cursor.y == region.top) {
      screen_cursor_absolute(screen, region.right, region.bottom);
    } else if (screen.cursor.y == 0) {
      return;
    } else {
      screen_cursor_absolute(screen, region.right, uint16_t(screen.cursor.y - 1u));
    }
    n = n - m - 1;
    m = std::min<uint32_t>(n, screen.cursor.x - left_limit(terminal));
    move_left_within_row(terminal, uint16_t(m));
  }
}

void cursor_left_reverse_wrap(Terminal& terminal, uint32_t n) {
  Screen& screen = *terminal.active;
  const ScrollRegion& region = terminal.scroll_region;
  if (screen.cursor.x == left_limit(terminal) && screen.cursor.y <= region.top) {
    screen_cursor_absolute(screen, screen.cursor.x, region.top);
    return;
  }
  uint32_t m = std::min<uint32_t>(n, screen.cursor.x - left_limit(terminal));
  move_left_within_row(terminal, uint16_t(m));
  while (n > m) {
    const uint16_t y = screen.cursor.y;
    // Unlike the extended form, this one follows only soft-wrapped lines and never passes the top
    // margin; what remains of the count is dropped.
    if (y == region.top || y == 0 || !row_above_wraps(screen)) return;
    screen_cursor_absolute(screen, region.right, uint16_t(y - 1u));
    n = n - m - 1;
    m = std::min<uint32_t>(n, screen.cursor.x - left_limit(terminal));
    move_left_within_row(terminal, uint16_t(m));
  }
}

}  // namespace

void terminal_set_cursor_pos(Terminal& terminal, uint16_t row, uint16_t col) {
  Screen& screen = *terminal.active;
  const Frame frame = cursor_frame(terminal);
  screen.cursor.pending_wrap = false;
  // With region columns 2 to 19 in origin mode, column 0 gives 1 + 2 - 1 = 2, and column 99 is cut
  // to the limit 20 and gives 19.
  const uint32_t x = std::min<uint32_t>(std::max<uint32_t>(col, 1) + frame.x_offset, frame.x_limit) - 1;
  const uint32_t y = std::min<uint32_t>(std::max<uint32_t>(row, 1) + frame.y_offset, frame.y_limit) - 1;
  move_to(screen, uint16_t(x), uint16_t(y));
}

void terminal_set_cursor_col(Terminal& terminal, uint16_t col) {
  // The current row is turned into a 1-based frame position because terminal_set_cursor_pos adds
  // the frame offset again.
  terminal_set_cursor_pos(terminal, saturate(frame_row(terminal) + 1), col);
}

void terminal_set_cursor_row(Terminal& terminal, uint16_t row) {
  terminal_set_cursor_pos(terminal, row, saturate(frame_col(terminal) + 1));
}

void terminal_cursor_col_relative(Terminal& terminal, uint16_t count) {
  terminal_set_cursor_pos(terminal, saturate(frame_row(terminal) + 1), saturate(frame_col(terminal) + count + 1));
}

void terminal_cursor_row_relative(Terminal& terminal, uint16_t count) {
  terminal_set_cursor_pos(terminal, saturate(frame_row(terminal) + count + 1), saturate(frame_col(terminal) + 1));
}

void terminal_cursor_up(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  cursor.pending_wrap = false;
  const uint16_t top = terminal.scroll_region.top;
  // From row 6 with the top margin at 4, a count of 5 moves 2 rows; from row 2, above the margin,
  // it may run to row 0.
  const uint16_t limit = cursor.y >= top ? top : 0;
  const uint32_t m = std::min<uint32_t>(std::max<uint16_t>(count, 1), cursor.y - limit);
  if (m > 0) screen_cursor_absolute(screen, cursor.x, uint16_t(cursor.y - m));
}

void terminal_cursor_down(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  cursor.pending_wrap = false;
  const uint16_t bottom = terminal.scroll_region.bottom;
  // Below the bottom margin the room reaches to the last grid row, so the subtraction stays
  // non-negative on both branches.
  const uint32_t room = cursor.y <= bottom ? bottom - cursor.y : terminal.rows - 1u - cursor.y;
  const uint32_t m = std::min<uint32_t>(std::max<uint16_t>(count, 1), room);
  if (m > 0) screen_cursor_down(screen, uint16_t(m));
}

void terminal_cursor_right(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  cursor.pending_wrap = false;
  const uint16_t right = terminal.scroll_region.right;
  // The same rule sideways: a cursor past the right margin is held by the last column instead.
  const uint32_t room = cursor.x <= right ? right - cursor.x : terminal.cols - 1u - cursor.x;
  const uint32_t m = std::min<uint32_t>(std::max<uint16_t>(count, 1), room);
  screen_cursor_set_x(screen, uint16_t(cursor.x + m));
}

void terminal_cursor_left(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  uint32_t n = std::max<uint16_t>(count, 1);
  const bool extended = modes_get(terminal.modes, Mode::reverse_wrap_extended);
  const bool reverse = modes_get(terminal.modes, Mode::reverse_wrap);
  // Reverse wrapping needs wraparound as well; otherwise the move stays in its row.
  if (!modes_get(terminal.modes, Mode::wraparound) || (!reverse && !extended)) {
    move_left_within_row(terminal, uint16_t(std::min<uint32_t>(n, cursor.x - left_limit(terminal))));
    cursor.pending_wrap = false;
    return;
  }
  // With a wrap pending the cursor logically stands one past the last column, so clearing the flag
  // uses up one step.
  if (cursor.pending_wrap) {
    cursor.pending_wrap = false;
    if (--n == 0) return;
  }
  if (extended) return cursor_left_extended(terminal, n);
  cursor_left_reverse_wrap(terminal, n);
}

void terminal_carriage_return(Terminal& terminal) {
  Screen& screen = *terminal.active;
  screen.cursor.pending_wrap = false;
  const uint16_t left = terminal.scroll_region.left;
  const bool origin = modes_get(terminal.modes, Mode::origin);
  // Left of the margin a return goes to column 0, except in origin mode, where the margin is the
  // line start.
  screen_cursor_set_x(screen, !origin && screen.cursor.x < left ? 0 : left);
}

void terminal_horizontal_tab(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  const uint16_t right = terminal.scroll_region.right;
  uint16_t x = screen.cursor.x;
  for (uint16_t step = 0; step < count && x < right; ++step) {
    // Stepping before testing means a stop under the cursor is passed over. A cursor on or beyond
    // the right margin does not move.
    do {
      ++x;
    } while (x < right && !tab_stops_get(terminal.tabstops, x));
  }
  screen_cursor_set_x(screen, x);
}

void terminal_horizontal_tab_back(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  // Tabbing back ignores the left margin unless origin mode is on.
  const uint16_t limit = modes_get(terminal.modes, Mode::origin) ? terminal.scroll_region.left : 0;
  uint16_t x = screen.cursor.x;
  for (uint16_t step = 0; step < count && x > limit; ++step) {
    do {
      --x;
    } while (x > limit && !tab_stops_get(terminal.tabstops, x));
  }
  screen_cursor_set_x(screen, x);
}

void terminal_tab_set(Terminal& terminal) { tab_stops_set(terminal.tabstops, terminal.active->cursor.x); }

void terminal_tab_clear_current(Terminal& terminal) {
  tab_stops_unset(terminal.tabstops, terminal.active->cursor.x);
}

void terminal_tab_clear_all(Terminal& terminal) { tab_stops_clear_all(terminal.tabstops); }

void terminal_tab_reset(Terminal& terminal) { tab_stops_reset(terminal.tabstops); }

void terminal_save_cursor(Terminal& terminal) {
  Screen& screen = *terminal.active;
  const ScreenCursor& cursor = screen.cursor;
  // Replaces any earlier save. Position is stored in grid coordinates; the origin flag comes from
  // the terminal's modes, the charset from the screen.
  screen.saved_cursor = SavedCursor{.style = cursor.style,
                                    .x = cursor.x,
                                    .y = cursor.y,
                                    .protected_ = cursor.protected_,
                                    .pending_wrap = cursor.pending_wrap,
                                    .origin = modes_get(terminal.modes, Mode::origin),
                                    .charset = screen.charset};
}

void terminal_set_cursor_style(Terminal& terminal, uint8_t style) {
  constexpr uint8_t kBar = 0;
  constexpr uint8_t kBlock = 1;
  constexpr uint8_t kUnderline = 2;
  // Must come before the first write, so that an unknown style leaves the present one untouched.
  if (style > 6) return;
  terminal.cursor_style_is_default = style == 0;
  bool blinking = true;
  uint8_t shape = terminal.default_cursor_shape;
  switch (style) {
    case 0:
      blinking = terminal.default_cursor_blink.value_or(true);
      break;
    case 1:
    case 2:
      shape = kBlock;
      // In each pair the odd style blinks and the even one is steady.
      blinking = style == 1;
      break;
    case 3:
    case 4:
      shape = kUnderline;
      blinking = style == 3;
      break;
    case 5:
    case 6:
      shape = kBar;
      blinking = style == 5;
      break;
  }
  // Blinking is a terminal mode shared by the screens, while the shape is set on the active
  // screen's cursor only.
  modes_set(terminal.modes, Mode::cursor_blinking, blinking);
  terminal.active->cursor.shape = shape & 3;
}

}  // namespace plinket::terminal
