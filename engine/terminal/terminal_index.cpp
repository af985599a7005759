#include "engine/terminal/terminal_index.h"

#include <bit>
#include <cstring>

#include "engine/terminal/page_node.h"
#include "engine/terminal/screen_cells.h"
#include "engine/terminal/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/tracked_pins.h"

namespace plinket::terminal {

void screen_cursor_down(Screen& screen, uint16_t n) {
  screen.cursor.page_row->dirty = 1;
  screen_cursor_absolute(screen, screen.cursor.x, uint16_t(screen.cursor.y + n));
  screen.cursor.page_row->dirty = 1;
}

Result<void> screen_cursor_scroll_above(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  cursor.page_row->dirty = 1;
  if (cursor.y + 1u < screen.pages.rows) return fail(Error::InvalidValue);
  screen.images.revision += 1;
  if (screen.no_scrollback) return fail(Error::InvalidValue);
  Result<PageNode*> grown = page_list_grow(screen.pages);
  if (!grown) return fail(grown.error());
  // The active area moved down one row; the cursor's pin still names the
  // old row, so re-place it on the new last row.
  uint16_t y = cursor.y;
  cursor.y = uint16_t(y - 1);
  screen_cursor_absolute(screen, cursor.x, y);
  cursor.page_row->dirty = 1;
  cursor.page_row->cleared = 1;
  screen_fill_row_background(screen);
  return {};
}

Result<void> screen_cursor_scroll_region_up(Screen& screen, uint16_t height) {
  ScreenCursor& cursor = screen.cursor;
  const Pin cursor_pin = *cursor.page_pin;
  // A region whose rows span pages is not handled yet.
  if (cursor_pin.y < height) return fail(Error::InvalidValue);
  PageList& list = screen.pages;
  PageNode* node = cursor_pin.node;
  Page& page = page_node_page(*node);
  const uint32_t top = cursor_pin.y - height;
  Row* rows = page_rows(page);
  Row& top_row = rows[top];
  const bool background = std::bit_cast<uint64_t>(screen_blank_cell(screen)) != 0;
  if (top_row.managed_memory() || background) {
    screen_clear_cells(screen, page, top_row, 0, page.size.cols);
  } else {
    std::memset(static_cast<void*>(row_cells(page, top_row)), 0, size_t{page.size.cols} * sizeof(Cell));
  }
  node->serial = list.page_serial++;
  const Row blanked = top_row;
  std::memmove(static_cast<void*>(rows + top), rows + top + 1, size_t{height} * sizeof(Row));
  rows[top + height] = Row{.cells = blanked.cells, .dirty = 1};
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin == cursor.page_pin || pin->node != node || pin->y < top || pin->y > top + height) continue;
    if (pin == list.viewport_pin && list.viewport_row_offset_valid && list.viewport_row_offset > 0) list.viewport_row_offset -= 1;
    if (pin->y == 0) {
      pin->x = 0;
    } else {
      pin->y -= 1;
    }
  }
  page.dirty = true;
  screen_cursor_refresh(screen);
  screen_fill_row_background(screen);
  return {};
}

Result<void> terminal_index(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const ScrollRegion& region = terminal.scroll_region;
  cursor.pending_wrap = false;
  Result<void> result;
  if (cursor.y < region.top || cursor.y > region.bottom) {
    if (cursor.y + 1u < terminal.rows) screen_cursor_down(screen, 1);
  } else if (cursor.y != region.bottom || cursor.x < region.left || cursor.x > region.right) {
    if (cursor.y < region.bottom) screen_cursor_down(screen, 1);
  } else if (region.top == 0 && region.left == 0 && region.right + 1u == terminal.cols &&
             (!screen.no_scrollback || region.bottom + 1u == terminal.rows)) {
    screen.images.revision += 1;
    result = screen_cursor_scroll_above(screen);
  } else if (region.left == 0 && region.right + 1u == terminal.cols) {
    screen.images.revision += 1;
    result = screen_cursor_scroll_region_up(screen, uint16_t(region.bottom - region.top));
  } else {
    // Scrolling a partial region is not supported yet.
    result = fail(Error::InvalidValue);
  }
  if (cursor.semantic_content != 0) {
    if (cursor.semantic_flag) {
      cursor.semantic_content = 0;
      cursor.semantic_flag = false;
    } else {
      cursor.page_row->semantic_prompt = SemanticPrompt::prompt_continuation;
    }
  }
  return result;
}

}  // namespace plinket::terminal
