#include "engine/terminal/terminal_chars.h"

#include <algorithm>

#include "engine/terminal/page/page_move.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }
}  // namespace

void terminal_insert_blanks(Terminal& terminal, uint16_t n) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  cursor.pending_wrap = false;
  if (cursor.x < region.left || cursor.x > region.right) return;
  Page& page = page_node_page(*screen_cursor_node(screen));
  Row& row = *cursor.page_row;
  Cell* cells = row_cells(page, row);
  if (cells[cursor.x].wide == Wide::spacer_tail && cursor.x > 0) {
    screen_clear_cells(screen, page, row, cursor.x - 1u, 2);
  }
  const uint32_t d = region.right - cursor.x;
  // A wide character on the right margin has its tail beyond it.
  if (cells[region.right].wide == Wide::wide) {
    screen_clear_cells(screen, page, row, region.right, std::min<uint32_t>(2, page.size.cols - region.right));
  }
  const uint32_t k = std::min<uint32_t>(n, d + 1);
  if (k > 0 && k < d + 1) {
    const uint32_t last_kept = region.right - k;
    if (cells[last_kept].wide == Wide::wide) screen_clear_cells(screen, page, row, last_kept, 2);
    // Right to left, one cell at a time, so that no move overlaps and the map
    // entries of the cells pushed past the margin are freed before reuse.
    for (uint32_t c = last_kept + 1; c-- > cursor.x;) page_move_cells(page, row, c, row, c + k, 1);
  }
  screen_clear_cells(screen, page, row, cursor.x, k);
  row.dirty = 1;
}


void terminal_delete_chars(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (count == 0 || cursor.x < region.left || cursor.x > region.right) return;
  const uint32_t x = cursor.x;
  const uint32_t right = region.right;
  const uint32_t n = std::min<uint32_t>(count, right - x + 1);
  screen_clear_wide_boundary(screen, x);
  screen_clear_wide_boundary(screen, x + n);
  screen_clear_wide_boundary(screen, right + 1);
  Page& page = cursor_page(screen);
  Row& row = *cursor.page_row;
  if (x + n <= right) {
    // Left to right, one cell at a time: a move never overlaps the cells it
    // has still to read, and map entries follow their cells.
    for (uint32_t c = x; c + n <= right; ++c) page_move_cells(page, row, c + n, row, c, 1);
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
    if (x + n < terminal.cols && cells[x + n - 1].wide == Wide::wide) n += 1;
  }
  screen_clear_wide_boundary(screen, x);
  screen_clear_wide_boundary(screen, x + n);
  screen_cursor_reset_wrap(screen);
  Page& page = cursor_page(screen);
  Row& row = *cursor.page_row;
  row.dirty = 1;
  if (screen.protected_mode == ProtectedMode::iso) {
    screen_clear_unprotected_cells(screen, page, row, x, x + n);
  } else {
    screen_clear_cells(screen, page, row, x, n);
  }
}

}  // namespace plinket::terminal
