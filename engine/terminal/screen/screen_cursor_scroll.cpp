#include "engine/terminal/screen/screen_cursor_scroll.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/pin.h"
#include "engine/terminal/page/tracked_pins.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_row_clone.h"

namespace plinket::terminal {
namespace {

// Past every column: ranges of whole rows end here.
constexpr uint16_t kLastColumn = UINT16_MAX;

// Releases a row's graphemes, styles and hyperlinks and leaves only dirty set.
void blank_row(Screen& screen, Page& page, Row& row) {
  screen_clear_cells(screen, page, row, 0, page.size.cols);
  row = Row{.cells = row.cells, .dirty = 1};
}

// Pins on the moved rows follow their content up one row; the first row of
// the list has nowhere to go and keeps its row at column 0.
void move_pin_up(PageList& list, Pin& pin) {
  if (pin.y > 0) {
    pin.y -= 1;
  } else if (pin.node->prev != nullptr) {
    pin.node = pin.node->prev;
    pin.y = uint16_t(page_node_page(*pin.node).size.rows - 1);
  } else {
    pin.x = 0;
    return;
  }
  if (&pin == list.viewport_pin && list.viewport_row_offset_valid && list.viewport_row_offset > 0) {
    list.viewport_row_offset -= 1;
  }
}

// Moves the rows from `top` down to the cursor's row up one line, across
// pages: the top row's content is discarded (`discarded`: off a screen
// without history, whose cursor's page keeps counting the top row's styles,
// page_style_recount) and the cursor's row comes back blank. The rows that cross a page boundary are the only cells
// copied.
void scroll_rows_up_to_cursor(Screen& screen, Pin top, bool discarded = false) {
  PageList& list = screen.pages;
  ScreenCursor& cursor = screen.cursor;
  const Pin bottom = *cursor.page_pin;
  const Pin first_cell{.node = top.node, .y = top.y, .x = 0};
  const Pin last_cell{.node = bottom.node, .y = bottom.y, .x = kLastColumn};
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin == cursor.page_pin || !pin_is_between(*pin, first_cell, last_cell)) continue;
    if (pin->node == top.node && pin->y == top.y && screen_lose_selection_end(screen, *pin)) continue;
    move_pin_up(list, *pin);
  }
  PageNode* node = top.node;
  uint32_t first = top.y;
  if (discarded && node == bottom.node) {
    Page& page = page_node_page(*node);
    page_clear_row_keeping_styles(page, page_rows(page)[first]);
  }
  while (true) {
    Page& page = page_node_page(*node);
    Row* rows = page_rows(page);
    const uint32_t end = node == bottom.node ? bottom.y + 1u : page.size.rows;
    blank_row(screen, page, rows[first]);
    std::rotate(rows + first, rows + first + 1, rows + end);
    page.dirty = true;
    node->serial = list.page_serial++;
    if (node == bottom.node) break;
    const uint32_t last = page.size.rows - 1;
    node = page_clone_row_with_growth(list, node, last, page_node_page(*node->next), 0);
    node = node->next;
    first = 0;
  }
  page_list_count_change(list);
  screen_cursor_refresh(screen);
  cursor.page_row->dirty = 1;
  cursor.page_row->cleared = 1;
}

// The rows below the cursor keep their screen positions while the active
// area moves down a row, so pins on them move down with their content.
void move_pins_below_down(PageList& list, const Pin* cursor_pin, Pin below) {
  below.x = 0;
  const Pin end{.node = list.last, .y = uint16_t(page_node_page(*list.last).size.rows - 1), .x = kLastColumn};
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin == cursor_pin || !pin_is_between(*pin, below, end)) continue;
    *pin = pin_down_overflow(*pin, 1).pin;
    if (pin == list.viewport_pin && list.viewport_row_offset_valid) list.viewport_row_offset += 1;
  }
}

}  // namespace

void screen_cursor_scroll_above_rotate(Screen& screen, bool new_page) {
  PageList& list = screen.pages;
  ScreenCursor& cursor = screen.cursor;
  const Pin old = *cursor.page_pin;
  const Pin below = pin_down_overflow(old, 1).pin;
  move_pins_below_down(list, cursor.page_pin, below);
  *cursor.page_pin = below;
  if (below.node != old.node) {
    screen_cursor_rehome(screen, &page_node_page(*old.node));
  }
  PageNode* const cursor_node = below.node;
  for (PageNode* node = list.last; node != cursor_node;) {
    Page& page = page_node_page(*node);
    Row* rows = page_rows(page);
    std::rotate(rows, rows + page.size.rows - 1, rows + page.size.rows);
    blank_row(screen, page, rows[0]);
    PageNode* prev = node->prev;
    const Page& source = page_node_page(*prev);
    node = screen_clone_row_from(screen, node, 0, source, source.size.rows - 1u, 0, source.size.cols);
    page_node_page(*node).dirty = true;
    node->serial = list.page_serial++;
    node = prev;
  }
  Page& page = page_node_page(*cursor_node);
  Row* rows = page_rows(page);
  std::rotate(rows + below.y, rows + page.size.rows - 1, rows + page.size.rows);
  // Only a row that came from another page holds content; the grown row is blank.
  if (new_page || cursor_node != list.last) {
    blank_row(screen, page, rows[below.y]);
  } else {
    rows[below.y] = Row{.cells = rows[below.y].cells, .dirty = 1};
  }
  page.dirty = true;
  cursor_node->serial = list.page_serial++;
  screen_cursor_refresh(screen);
}

Result<void> screen_cursor_scroll_above(Screen& screen) {
  ScreenCursor& cursor = screen.cursor;
  cursor.page_row->dirty = 1;
  if (cursor.y + 1u < screen.pages.rows) {
    Result<PageNode*> grown = page_list_grow(screen.pages);
    if (!grown) return fail(grown.error());
    screen_cursor_scroll_above_rotate(screen, *grown != nullptr);
    screen_fill_row_background(screen);
    return {};
  }
  screen.images.revision += 1;
  if (screen.no_scrollback) {
    if (screen.pages.rows > 1) {
      // Without history the active area's top line is discarded.
      scroll_rows_up_to_cursor(screen, pin_up_overflow(*cursor.page_pin, cursor.y).pin, true);
    } else {
      Page& page = page_node_page(*cursor.page_pin->node);
      page_clear_row_keeping_styles(page, *cursor.page_row);
      blank_row(screen, page, *cursor.page_row);
    }
    screen_fill_row_background(screen);
    return {};
  }
  Result<PageNode*> grown = page_list_grow(screen.pages);
  if (!grown) return fail(grown.error());
  // The active area moved down one row; the cursor's pin still names the
  // old row, so re-place it on the new last row: mostly the next row of the
  // same page, reached without walking the list.
  Pin& pin = *cursor.page_pin;
  Page& page = page_node_page(*pin.node);
  if (pin.y + 1u < page.size.rows) {
    page_row(page, pin.y).dirty = 1;
    pin.y += 1;
    pin.x = cursor.x;
    cursor.page_row = &page_row(page, pin.y);
    cursor.page_cell = &row_cells(page, *cursor.page_row)[pin.x];
  } else {
    // The new row starts the next page. The walk goes from the pin, never
    // from the row above the cursor, which a one-row screen lacks.
    page_row(page, pin.y).dirty = 1;
    pin = pin_down_overflow(pin, 1).pin;
    pin.x = cursor.x;
    screen_cursor_rehome(screen, &page);
  }
  cursor.page_row->dirty = 1;
  cursor.page_row->cleared = 1;
  screen_fill_row_background(screen);
  return {};
}

Result<void> screen_cursor_scroll_region_up(Screen& screen, uint16_t height) {
  ScreenCursor& cursor = screen.cursor;
  const Pin cursor_pin = *cursor.page_pin;
  if (cursor_pin.y < height) {
    scroll_rows_up_to_cursor(screen, pin_up_overflow(cursor_pin, height).pin);
    screen_fill_row_background(screen);
    return {};
  }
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
    if (pin->y == top && screen_lose_selection_end(screen, *pin)) continue;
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

void screen_deferred_scroll_settle(Screen& screen, DeferredScroll& scroll) {
  const uint32_t lines = scroll.lines;
  const uint16_t top = scroll.top;
  PageNode* node = scroll.node;
  scroll = {};
  if (lines == 0) return;
  ScreenCursor& cursor = screen.cursor;
  PageList& list = screen.pages;
  Page& page = node->page;
  Row* rows = page_rows(page);
  const uint32_t height = page.size.rows;
  std::rotate(rows, rows + top, rows + height);
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin == cursor.page_pin || pin->node != node) continue;
    const uint32_t steps = std::min<uint32_t>(pin->y, lines);
    pin->y = uint16_t(pin->y - steps);
    if (steps < lines && !screen_lose_selection_end(screen, *pin)) pin->x = 0;
    if (pin == list.viewport_pin && list.viewport_row_offset_valid) {
      list.viewport_row_offset -= std::min<uint64_t>(list.viewport_row_offset, steps);
    }
  }
  page.dirty = true;
  list.page_serial += lines;
  node->serial = list.page_serial - 1u;
  list.change_count = (list.change_count + lines) & kChangeCountMask;
  // As terminal_index and screen_cursor_scroll_above each count one.
  screen.images.revision += 2u * lines;
  cursor.page_row = &rows[height - 1u];
  cursor.page_cell = row_cells(page, *cursor.page_row) + cursor.x;
}

}  // namespace plinket::terminal
