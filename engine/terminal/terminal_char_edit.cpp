/*
 * Deletes or blanks cells of the cursor row without leaving half a wide character behind. Both
 * edits first call the boundary helper for each column where they have an edge, and only then look
 * up the page and row they change. Each also resets the wrap state and marks the row dirty.
 */
#include "engine/terminal/terminal_char_edit.h"

#include <algorithm>

#include "engine/terminal/page/page_move.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }

// The last row before the cursor row that exists, possibly in an earlier page.
std::optional<Pin> row_above(const Screen& screen) {
  PinMove above = pin_up_overflow(*screen.cursor.page_pin, 1);
  if (above.kind != PinMoveKind::offset) return std::nullopt;
  return above.pin;
}

}  // namespace

void screen_clear_wide_boundary(Screen& screen, uint32_t column) {
  Page& page = cursor_page(screen);
  Row& row = *screen.cursor.page_row;
  Cell* cells = row_cells(page, row);
  const uint32_t cols = page.size.cols;
  // An edge at the row's end has no cell to its right to cut. What can be left is a spacer head,
  // the filler in the last column when a wide character wrapped to the next row.
  if (column >= cols) {
    if (row.wrap && cells[cols - 1].wide == Wide::spacer_head) screen_clear_cells(screen, page, row, cols - 1, 1);
    return;
  }
  // An edge at column 0 or 1 touches the wide character that starts this row, so the spacer head
  // it left on the row above goes too. That row may lie in another page, hence the use of its own
  // column count.
  if (column <= 1 && row.wrap_continuation && cells[0].wide == Wide::wide) {
    if (std::optional<Pin> above = row_above(screen)) {
      Page& above_page = page_node_page(*above->node);
      Row& above_row = page_row(above_page, above->y);
      if (row_cells(above_page, above_row)[above_page.size.cols - 1].wide == Wide::spacer_head) {
        screen_clear_cells(screen, above_page, above_row, above_page.size.cols - 1, 1);
        above_row.dirty = 1;
      }
    }
  }
  if (column == 0) return;
  // With column 3, a wide character at 2 has its tail at 3, so both cells are blanked.
  if (cells[column - 1].wide == Wide::wide) screen_clear_cells(screen, page, row, column - 1, 2);
}

void terminal_delete_chars(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (count == 0 || cursor.x < region.left || cursor.x > region.right) return;
  const uint32_t x = cursor.x;
  const uint32_t right = region.right;
  // With the cursor at 3, the right margin at 5 and a count of 5, n is 3 and the whole stretch is
  // blanked below.
  const uint32_t n = std::min<uint32_t>(count, right - x + 1);
  // Three edges: the first deleted cell, the first cell pulled in, and the column after the
  // margin.
  screen_clear_wide_boundary(screen, x);
  screen_clear_wide_boundary(screen, x + n);
  screen_clear_wide_boundary(screen, right + 1);
  Page& page = cursor_page(screen);
  Row& row = *cursor.page_row;
  if (x + n <= right) {
    // Left to right, one cell at a time: a move never overlaps the cells it
    // has still to read, and map entries follow their cells.
    for (uint32_t c = x; c + n <= right; ++c) page_move_cells(page, row, c + n, row, c, 1);
    // With x 2, n 2 and right 9, cells 4 to 9 have moved to 2 to 7, leaving 8 and 9 to blank.
    screen_clear_cells(screen, page, row, right - n + 1, n);
  } else {
    screen_clear_cells(screen, page, row, x, right - x + 1);
  }
  screen_cursor_reset_wrap(screen);
  cursor.page_row->dirty = 1;
}

void terminal_erase_chars(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const uint32_t x = cursor.x;
  uint32_t n = std::min<uint32_t>(std::max<uint16_t>(count, 1), terminal.cols - x);
  {
    const Cell* cells = row_cells(cursor_page(screen), *cursor.page_row);
    // Taking in the tail puts the edge after the pair. Otherwise the boundary helper would blank
    // the character without the protection check made below.
    if (x + n < terminal.cols && cells[x + n - 1].wide == Wide::wide) n += 1;
  }
  screen_clear_wide_boundary(screen, x);
  screen_clear_wide_boundary(screen, x + n);
  screen_cursor_reset_wrap(screen);
  Page& page = cursor_page(screen);
  Row& row = *cursor.page_row;
  row.dirty = 1;
  if (screen.protected_mode == ProtectedMode::iso) {
    // This call takes an end column, while screen_clear_cells takes a count.
    screen_clear_unprotected_cells(screen, page, row, x, x + n);
  } else {
    screen_clear_cells(screen, page, row, x, n);
  }
}

}  // namespace plinket::terminal
