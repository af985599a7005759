/*
 * Shifts content in place between the margins of the scroll region, starting from the cursor.
 * Inserting blanks works inside one row and moves cells right; deleting lines walks a tracked pin
 * from the cursor row to the bottom margin and pulls each row up from n rows below. Both return
 * early when the cursor is outside the margins, and both blank wide characters that a move would
 * cut before moving anything near them. Soft-wrap flags are mended afterwards, and only when full
 * rows moved.
 */
#include "engine/terminal/terminal_edit.h"

#include <algorithm>
#include <utility>

#include "engine/base/log.h"
#include "engine/terminal/page/page_move.h"
#include "engine/terminal/fatal.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_row_clone.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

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

// Four rows sit at the edges of the moved block: the one above the cursor, the cursor row, the
// last row that moved up and the first row below the region. With height 4 and n 1 the last two
// are 2 and 4 rows below the cursor. When n equals height nothing moved up, so that step is
// skipped; an edge outside the list is skipped too.
void repair_wrap_links(Screen& screen, uint32_t height, uint32_t n) {
  const Pin cursor = *screen.cursor.page_pin;
  if (PinMove above = pin_up_overflow(cursor, 1); above.kind == PinMoveKind::offset) break_wrap(above.pin);
  pin_row(cursor).wrap_continuation = 0;
  if (n < height) {
    PinMove last_moved = pin_down_overflow(cursor, height - n - 1);
    if (last_moved.kind == PinMoveKind::offset) break_wrap(last_moved.pin);
  }
  if (PinMove below = pin_down_overflow(cursor, height); below.kind == PinMoveKind::offset) {
    pin_row(below.pin).wrap_continuation = 0;
  }
}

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
  // The cursor stands on the second half of a wide character, so both halves go, beginning one
  // cell to the left.
  if (cells[cursor.x].wide == Wide::spacer_tail && cursor.x > 0) {
    screen_clear_cells(screen, page, row, cursor.x - 1u, 2);
  }
  const uint32_t d = region.right - cursor.x;
  // A wide character on the right margin has its tail beyond it.
  if (cells[region.right].wide == Wide::wide) {
    screen_clear_cells(screen, page, row, region.right, std::min<uint32_t>(2, page.size.cols - region.right));
  }
  // At most the cells from the cursor through the margin can be blanked. With the cursor at 0, the
  // margin at 9 and n 3, d is 9, k is 3 and last_kept is 6: cells 0 to 6 land on 3 to 9. When k
  // reaches d + 1 nothing survives to be moved.
  const uint32_t k = std::min<uint32_t>(n, d + 1);
  if (k > 0 && k < d + 1) {
    const uint32_t last_kept = region.right - k;
    // The tail of a wide character here would land past the margin, so the pair is blanked instead
    // of moved.
    if (cells[last_kept].wide == Wide::wide) screen_clear_cells(screen, page, row, last_kept, 2);
    // Right to left, one cell at a time, so that no move overlaps and the map
    // entries of the cells pushed past the margin are freed before reuse.
    for (uint32_t c = last_kept + 1; c-- > cursor.x;) page_move_cells(page, row, c, row, c + k, 1);
  }
  screen_clear_cells(screen, page, row, cursor.x, k);
  row.dirty = 1;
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
  // Rows from the cursor through the bottom margin, both included; n is capped to it, which keeps
  // height - n from wrapping below zero.
  const uint32_t height = region.bottom - cursor.y + 1u;
  const uint32_t n = std::min<uint32_t>(count, height);
  const uint32_t start = region.left;
  const uint32_t end = std::min<uint32_t>(region.right + 1u, terminal.cols);
  PageList& list = screen.pages;

  Result<Pin*> tracked = page_list_track_pin(list, *cursor.page_pin);
  if (!tracked) {
    log_error("terminal", "deleteLines trackPin error err={}", error_name(tracked.error()));
    terminal_fatal("deleteLines trackPin OOM");
  }
  Pin* destination = *tracked;
  if (full) {
    // Pages from the cursor row's to the bottom margin's get new serials; the walk stops at the
    // page holding the last row.
    PageNode* last = pin_down_overflow(*destination, height - 1u).pin.node;
    for (PageNode* node = destination->node; node != nullptr; node = node->next) {
      node->serial = list.page_serial++;
      if (node == last) break;
    }
  }

  for (uint32_t i = 0; i < height; ++i) {
    Page& page = page_node_page(*destination->node);
    Row& row = page_row(page, destination->y);
    // The source lies n rows below and still inside the region. With height 4 and n 1, rounds 0 to
    // 2 pull a row up and round 3 blanks the bottom row.
    if (i < height - n) {
      const Pin source = pin_down_overflow(*destination, n).pin;
      Page& source_page = page_node_page(*source.node);
      Row& source_row = page_row(source_page, source.y);
      row_clear_split_wide_at_margins(terminal, page, row);
      row_clear_split_wide_at_margins(terminal, source_page, source_row);
      if (source.node == destination->node) {
        if (full) {
          // Swapping the row headers moves the content without copying cells. The deleted row's
          // storage drifts down with each swap and is blanked at the bottom. Column margins rule
          // this out, since cells outside them must stay.
          std::swap(row, source_row);
        } else {
          page_move_cells(page, source_row, start, row, start, end - start);
        }
      } else {
        screen_clone_row_from(screen, destination->node, destination->y, source_page, source.y, start, end);
      }
    } else {
      screen_clear_cells(screen, page, row, start, end - start);
      // The row keeps its cell storage and its dirty and cleared marks; its other flags return to
      // their defaults, so nothing of the deleted line's wrap or prompt state remains.
      if (full) row = Row{.cells = row.cells, .dirty = row.dirty, .cleared = row.cleared};
    }
    pin_row(*destination).dirty = 1;
    if (PinMove next = pin_down_overflow(*destination, 1); next.kind == PinMoveKind::offset) {
      *destination = next.pin;
    }
  }
  if (full) repair_wrap_links(screen, height, n);
  page_list_untrack_pin(list, destination);
  screen_cursor_absolute(screen, region.left, cursor.y);
  cursor.pending_wrap = false;
}

}  // namespace plinket::terminal
