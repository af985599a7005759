/*
 * Cuts the soft wrap between the cursor's row and the one below it, clearing the flag on both
 * sides and the spacer head that only the wrap justified.
 */
#include "engine/terminal/screen/screen_cursor_reset_wrap.h"

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_clear.h"

namespace plinket::terminal {

void screen_cursor_reset_wrap(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  cursor.pending_wrap = false;
  Row& row = *cursor.page_row;
  if (!row.wrap) return;
  row.wrap = 0;
  PinMove next = pin_down_overflow(*cursor.page_pin, 1);
  // The list's last row has no row below to update; otherwise that row may lie in another page.
  if (next.kind == PinMoveKind::offset) {
    Page& next_page = page_node_page(*next.pin.node);
    page_row(next_page, next.pin.y).wrap_continuation = 0;
  }
  Page& page = page_node_page(*screen_cursor_node(screen));
  const uint32_t last = page.size.cols - 1u;
  if (row_cells(page, row)[last].wide == Wide::spacer_head) screen_clear_cells(screen, page, row, last, 1);
}

}  // namespace plinket::terminal
