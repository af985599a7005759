/*
 * Shifts columns of the scroll region by running a single-row character edit on each of its rows.
 * The edits act at the cursor, so every operation walks the cursor down the region and then puts
 * it back where it was. The index functions shift only when the cursor sits on the relevant margin
 * and otherwise just move it one column.
 */
#include "engine/terminal/terminal_columns.h"

#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_chars.h"

namespace plinket::terminal {
namespace {


// `edit` inserts or deletes `count` cells at the cursor. Callers check first that the cursor is
// inside the region, since its column is used unchanged on each row.
void run_on_region_rows(Terminal& terminal, void (*edit)(Terminal&, uint16_t), uint16_t count) {
  Screen& screen = *terminal.active;
  const uint16_t x = screen.cursor.x;
  const uint16_t y = screen.cursor.y;
  for (uint16_t row = terminal.scroll_region.top; row <= terminal.scroll_region.bottom; ++row) {
    screen_cursor_absolute(screen, x, row);
    edit(terminal, count);
  }
  screen_cursor_absolute(screen, x, y);
}

}  // namespace

void terminal_forward_index(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  cursor.pending_wrap = false;
  if (cursor.x != region.right) {
    // Right of the margin the cursor may still advance, but it stops in the last column.
    if (cursor.x + 1u < terminal.cols) screen_cursor_set_x(screen, uint16_t(cursor.x + 1u));
    return;
  }
  // The column is already known to be the right margin, so only the rows need checking.
  if (cursor.y < region.top || cursor.y > region.bottom) return;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  for (uint16_t row = region.top; row <= region.bottom; ++row) {
    // Deleting at the left margin pulls the row's region cells left and opens a blank at the right
    // margin.
    screen_cursor_absolute(screen, region.left, row);
    terminal_delete_chars(terminal, 1);
  }
  screen_cursor_absolute(screen, x, y);
}


void terminal_back_index(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  cursor.pending_wrap = false;
  if (cursor.x != region.left) {
    if (cursor.x > 0) screen_cursor_set_x(screen, uint16_t(cursor.x - 1u));
    return;
  }
  if (!terminal_cursor_in_scroll_region(terminal)) return;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  for (uint16_t row = region.top; row <= region.bottom; ++row) {
    screen_cursor_absolute(screen, region.left, row);
    terminal_insert_blanks(terminal, 1);
  }
  screen_cursor_absolute(screen, x, y);
}


void terminal_insert_columns(Terminal& terminal, uint16_t count) {
  if (!terminal_cursor_in_scroll_region(terminal)) return;
  run_on_region_rows(terminal, terminal_insert_blanks, count);
}


void terminal_delete_columns(Terminal& terminal, uint16_t count) {
  if (!terminal_cursor_in_scroll_region(terminal)) return;
  run_on_region_rows(terminal, terminal_delete_chars, count);
}

}  // namespace plinket::terminal
