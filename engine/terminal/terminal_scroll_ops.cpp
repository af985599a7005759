#include "engine/terminal/terminal_scroll_ops.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/terminal/page/page_move.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_row_clone.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_char_edit.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_edit.h"

namespace plinket::terminal {
namespace {

bool inside_region(const Terminal& terminal) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const ScrollRegion& region = terminal.scroll_region;
  return cursor.y >= region.top && cursor.y <= region.bottom && cursor.x >= region.left &&
         cursor.x <= region.right;
}

bool full_width(const Terminal& terminal) {
  return terminal.scroll_region.left == 0 && terminal.scroll_region.right + 1u >= terminal.cols;
}

// Moves the row `n` rows above the destination into it, between the margins.
void shift_row_down(Terminal& terminal, Pin destination, uint32_t n) {
  Screen& screen = *terminal.active;
  const uint32_t start = terminal.scroll_region.left;
  const uint32_t end = std::min<uint32_t>(terminal.scroll_region.right + 1u, terminal.cols);
  const Pin source = pin_up_overflow(destination, n).pin;
  Page& page = page_node_page(*destination.node);
  Row& row = page_row(page, destination.y);
  Page& source_page = page_node_page(*source.node);
  Row& source_row = page_row(source_page, source.y);
  row_clear_split_wide_at_margins(terminal, page, row);
  row_clear_split_wide_at_margins(terminal, source_page, source_row);
  if (source.node == destination.node) {
    if (full_width(terminal)) {
      std::swap(row, source_row);
    } else {
      page_move_cells(page, source_row, start, row, start, end - start);
    }
  } else {
    screen_clone_row_from(screen, destination.node, destination.y, source_page, source.y, start, end);
  }
}

void blank_inserted_row(Terminal& terminal, Pin destination) {
  Screen& screen = *terminal.active;
  const uint32_t start = terminal.scroll_region.left;
  const uint32_t end = std::min<uint32_t>(terminal.scroll_region.right + 1u, terminal.cols);
  Page& page = page_node_page(*destination.node);
  Row& row = page_row(page, destination.y);
  row_clear_split_wide_at_margins(terminal, page, row);
  screen_clear_cells(screen, page, row, start, end - start);
  if (full_width(terminal)) row = Row{.cells = row.cells, .dirty = 1, .cleared = row.cleared};
}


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

void log_terminal_insert_lines_track_pin(Error error) {
  log_error("terminal", "insertLines trackPin error err={}", error);
}

void terminal_insert_lines(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (count == 0 || !inside_region(terminal)) return;
  PageList& list = screen.pages;
  const uint32_t height = region.bottom - cursor.y + 1u;
  const uint32_t n = std::min<uint32_t>(count, height);
  Pin bottom = pin_down_overflow(*cursor.page_pin, height - 1u).pin;
  Result<Pin*> tracked = page_list_track_pin(list, bottom);
  if (!tracked) {
    // The operation reports nothing; the screen is left as it was.
    log_terminal_insert_lines_track_pin(tracked.error());
    return;
  }
  screen.images.revision += 1;
  Pin* destination = *tracked;
  if (full_width(terminal)) {
    for (PageNode* node = cursor.page_pin->node; node != nullptr; node = node->next) {
      node->serial = list.page_serial++;
      if (node == destination->node) break;
    }
  }
  for (uint32_t k = height; k > 0; --k) {
    if (k > n) {
      shift_row_down(terminal, *destination, n);
    } else {
      blank_inserted_row(terminal, *destination);
    }
    page_row(page_node_page(*destination->node), destination->y).dirty = 1;
    if (k > 1) *destination = pin_up_overflow(*destination, 1).pin;
  }
  page_list_untrack_pin(list, destination);
  screen_cursor_absolute(screen, region.left, cursor.y);
  cursor.pending_wrap = false;
}

void terminal_scroll_down(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  const bool pending_wrap = cursor.pending_wrap;
  // Placements anchored in the region move down with the text.
  std::optional<KittyPinMoves> moves;
  if (screen.images.placements.count != 0) {
    const uint32_t rows = std::min<uint32_t>(count, region.bottom - region.top + 1u);
    moves = kitty_placements_adjust_for_region_scroll(terminal, int32_t(rows), true);
  }
  screen_cursor_absolute(screen, region.left, region.top);
  terminal_insert_lines(terminal, count);
  if (moves) {
    kitty_pin_moves_apply(screen.pages, *moves);
    kitty_pin_moves_free(*moves);
  }
  screen_cursor_absolute(screen, x, y);
  cursor.pending_wrap = pending_wrap;
}

void terminal_reverse_index(Terminal& terminal) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (cursor.y == region.top && cursor.x >= region.left && cursor.x <= region.right) {
    terminal_scroll_down(terminal, 1);
  } else {
    terminal_cursor_up(terminal, 1);
  }
}

void terminal_forward_index(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  cursor.pending_wrap = false;
  if (cursor.x != region.right) {
    if (cursor.x + 1u < terminal.cols) screen_cursor_set_x(screen, uint16_t(cursor.x + 1u));
    return;
  }
  if (cursor.y < region.top || cursor.y > region.bottom) return;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  for (uint16_t row = region.top; row <= region.bottom; ++row) {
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
  if (!inside_region(terminal)) return;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  for (uint16_t row = region.top; row <= region.bottom; ++row) {
    screen_cursor_absolute(screen, region.left, row);
    terminal_insert_blanks(terminal, 1);
  }
  screen_cursor_absolute(screen, x, y);
}

void terminal_insert_columns(Terminal& terminal, uint16_t count) {
  if (!inside_region(terminal)) return;
  run_on_region_rows(terminal, terminal_insert_blanks, count);
}

void terminal_delete_columns(Terminal& terminal, uint16_t count) {
  if (!inside_region(terminal)) return;
  run_on_region_rows(terminal, terminal_delete_chars, count);
}

}  // namespace plinket::terminal
