/*
 * Moves rows inside the scroll region and blanks the ones that open up. Insertion walks from the
 * bottom margin up to the cursor row and deletion from the cursor row down, so a row is read
 * before it is overwritten. The two scrolls park the cursor at a corner of the region, run
 * insertion, deletion or a scroll at the screen's top from there, then put the cursor and the
 * image placements back. A tracked pin names the row being filled, because the region may span
 * several pages.
 */
#include "engine/terminal/terminal_lines.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/page_move.h"
#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/screen/screen_row_clone.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

// Decides between whole-row and cell-by-cell work. A right margin at or past the last column
// counts as full width, in line with the clipping of `end` below.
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
  // A wide character that straddles a margin would lose one of its two cells in the move, so such
  // characters are cleared in both rows first.
  row_clear_split_wide_at_margins(terminal, page, row);
  row_clear_split_wide_at_margins(terminal, source_page, source_row);
  if (source.node == destination.node) {
    if (full_width(terminal)) {
      // The swap hands the destination's old cells to the source row. They travel upward as the
      // walk goes on and end in one of the rows that get blanked.
      std::swap(row, source_row);
    } else {
      page_move_cells(page, source_row, start, row, start, end - start);
    }
  } else {
    // A row finds its cells through its own page, so rows of different pages cannot trade them and
    // the content is copied.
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
  // The cell reference and `cleared` are carried over and the row is marked dirty. The other
  // flags, wrap among them, return to their defaults, since they described the old text.
  if (full_width(terminal)) row = Row{.cells = row.cells, .dirty = 1, .cleared = row.cleared};
}

Row& pin_row(const Pin& pin) { return page_row(page_node_page(*pin.node), pin.y); }


// The row no longer wraps onto the next; a spacer head at its end announced
// a wide character that now lives elsewhere.
void break_wrap(const Pin& pin) {
  Page& page = page_node_page(*pin.node);
  Row& row = page_row(page, pin.y);
  row.wrap = 0;
  row.dirty = 1;
  Cell& last = row_cells(page, row)[page.size.cols - 1u];
  if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
}


// Cuts soft wraps at the edges of a full-width deletion: into the cursor row, after the last row
// that moved up, and into the row below the region. With 3 rows from the cursor to the bottom
// margin and n = 1, the last moved row is 3 - 1 - 1 = 1 below the cursor. A result other than
// `offset` means there is no such row, and that edge is skipped.
void repair_wrap_links(Screen& screen, uint32_t height, uint32_t n) {
  const Pin cursor = *screen.cursor.page_pin;
  if (PinMove above = pin_up_overflow(cursor, 1); above.kind == PinMoveKind::offset) break_wrap(above.pin);
  pin_row(cursor).wrap_continuation = 0;
  // When all rows were deleted none moved up, and the unsigned height - n - 1 would wrap around.
  if (n < height) {
    PinMove last_moved = pin_down_overflow(cursor, height - n - 1);
    if (last_moved.kind == PinMoveKind::offset) break_wrap(last_moved.pin);
  }
  if (PinMove below = pin_down_overflow(cursor, height); below.kind == PinMoveKind::offset) {
    pin_row(below.pin).wrap_continuation = 0;
  }
}

// After SU or SD: the placements' pins put back, the cursor where it was.
void restore_after_region_scroll(Screen& screen, std::optional<KittyPinMoves>& moves, uint16_t x, uint16_t y,
                                 bool pending_wrap) {
  if (moves) {
    kitty_pin_moves_apply(screen.pages, *moves);
    kitty_pin_moves_free(*moves);
  }
  screen_cursor_absolute(screen, x, y);
  screen.cursor.pending_wrap = pending_wrap;
}

}  // namespace

void log_terminal_insert_lines_track_pin(Error error) {
  log_error("terminal", "insertLines trackPin error err={}", error);
}

void terminal_insert_lines(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (count == 0 || !terminal_cursor_in_scroll_region(terminal)) return;
  PageList& list = screen.pages;
  const uint32_t height = region.bottom - cursor.y + 1u;
  // With the cursor on row 1, the bottom margin on row 3 and a count of 2, height is 3: row 3
  // takes row 1's text, then rows 2 and 1 are blanked. A count above height is cut to it, and no
  // row is shifted.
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
    // Whole rows trade places, so each page from the cursor row's to the bottom margin's takes a
    // new serial. The destination still points at the bottom row here.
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
    // The last pass leaves the pin on the cursor row, since there may be no row above it to move
    // to.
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
  // The moves are collected before the insertion and applied after it, with the distance cut to
  // the region's height just as the insertion cuts its count.
  if (screen.images.placements.count != 0) {
    const uint32_t rows = std::min<uint32_t>(count, region.bottom - region.top + 1u);
    moves = kitty_placements_adjust_for_region_scroll(terminal, int32_t(rows), true);
  }
  screen_cursor_absolute(screen, region.left, region.top);
  terminal_insert_lines(terminal, count);
  restore_after_region_scroll(screen, moves, x, y, pending_wrap);
}

void terminal_delete_lines(Terminal& terminal, uint16_t count) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (count == 0 || cursor.y < region.top || cursor.y > region.bottom || cursor.x < region.left ||
      cursor.x > region.right) {
    return;
  }
  screen.images.revision += 1;
  const bool full = region.left == 0 && region.right + 1u >= terminal.cols;
  const uint32_t height = region.bottom - cursor.y + 1u;
  const uint32_t n = std::min<uint32_t>(count, height);
  const uint32_t start = region.left;
  const uint32_t end = std::min<uint32_t>(region.right + 1u, terminal.cols);
  PageList& list = screen.pages;

  Result<Pin*> tracked = page_list_track_pin(list, *cursor.page_pin);
  if (!tracked) {
    log_error("terminal", "deleteLines trackPin error err={}", error_name(tracked.error()));
    // `tracked` is read right after this block, so the code relies on this call not returning.
    terminal_fatal("deleteLines trackPin OOM");
  }
  Pin* destination = *tracked;
  if (full) {
    PageNode* last = pin_down_overflow(*destination, height - 1u).pin.node;
    for (PageNode* node = destination->node; node != nullptr; node = node->next) {
      node->serial = list.page_serial++;
      if (node == last) break;
    }
  }

  // From the top down, each row takes the one n below it, and the last n rows are blanked. With 4
  // rows and n = 1, rows 1 to 3 move up by one and row 3 is cleared.
  for (uint32_t i = 0; i < height; ++i) {
    Page& page = page_node_page(*destination->node);
    Row& row = page_row(page, destination->y);
    if (i < height - n) {
      const Pin source = pin_down_overflow(*destination, n).pin;
      Page& source_page = page_node_page(*source.node);
      Row& source_row = page_row(source_page, source.y);
      row_clear_split_wide_at_margins(terminal, page, row);
      row_clear_split_wide_at_margins(terminal, source_page, source_row);
      if (source.node == destination->node) {
        if (full) {
          std::swap(row, source_row);
        } else {
          page_move_cells(page, source_row, start, row, start, end - start);
        }
      } else {
        screen_clone_row_from(screen, destination->node, destination->y, source_page, source.y, start, end);
      }
    } else {
      screen_clear_cells(screen, page, row, start, end - start);
      if (full) row = Row{.cells = row.cells, .dirty = row.dirty, .cleared = row.cleared};
    }
    pin_row(*destination).dirty = 1;
    if (PinMove next = pin_down_overflow(*destination, 1); next.kind == PinMoveKind::offset) {
      *destination = next.pin;
    }
  }
  // With column margins the rows stay in place and only some of their cells move, so the wrap
  // flags are left alone.
  if (full) repair_wrap_links(screen, height, n);
  page_list_untrack_pin(list, destination);
  screen_cursor_absolute(screen, region.left, cursor.y);
  cursor.pending_wrap = false;
}


Result<void> terminal_scroll_up(Terminal& terminal, uint16_t n) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  const uint16_t x = cursor.x;
  const uint16_t y = cursor.y;
  const bool pending_wrap = cursor.pending_wrap;
  // The region's top lines leave at the screen's top, into history when the
  // screen keeps one.
  const bool from_screen_top = region.top == 0 && region.left == 0 && region.right + 1u == terminal.cols &&
                               (!screen.no_scrollback || region.bottom + 1u == terminal.rows);
  std::optional<KittyPinMoves> moves;
  if (screen.images.placements.count != 0) {
    const uint32_t rows = std::min<uint32_t>(n, region.bottom - region.top + 1u);
    moves = kitty_placements_adjust_for_region_scroll(terminal, -int32_t(rows), !from_screen_top);
  }
  Result<void> result;
  if (from_screen_top) {
    screen.images.revision += 1;
    cursor.pending_wrap = false;
    // The cursor sits on the bottom margin and each pass scrolls one line. A region of 2 rows
    // asked for 9 lines makes 2 passes, and rows below the region stay where they are.
    screen_cursor_absolute(screen, 0, region.bottom);
    const uint32_t count = std::min<uint32_t>(n, region.bottom + 1u);
    for (uint32_t i = 0; i < count && result; ++i) result = screen_cursor_scroll_above(screen);
  } else {
    cursor.pending_wrap = false;
    screen_cursor_absolute(screen, region.left, region.top);
    terminal_delete_lines(terminal, n);
  }
  // Runs after a failed scroll as well, so the cursor returns and the collected moves are released
  // before the error is passed on.
  restore_after_region_scroll(screen, moves, x, y, pending_wrap);
  return result;
}

}  // namespace plinket::terminal
