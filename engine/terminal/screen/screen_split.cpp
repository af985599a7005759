/*
 * Splits a page at the cursor by copying its lower rows into a second node of the same capacity.
 * The copy comes first, while the new node is still unlinked, so a failed row only needs that node
 * destroyed. Once it is done no step returns an error: pins move, the old rows are emptied, the
 * node is linked in, and the cursor is set up last, on whichever page its pin then names.
 */
#include "engine/terminal/screen/screen_split.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {

Result<void> screen_split_cursor_page(Screen& screen) {
  PageList& list = screen.pages;
  PageNode* old_node = screen_cursor_node(screen);
  Page& page = page_node_page(*old_node);
  uint32_t n = page.size.rows;
  uint32_t d = screen.cursor.page_pin->y;
  if (n < 2) return fail(Error::OutOfSpace);
  uint64_t upper = page_layout(page_row_range_capacity(page, 0, d + 1)).total_size;
  uint64_t lower = page_layout(page_row_range_capacity(page, d, n)).total_size;
  // Both sizes include the cursor's row. With 100 rows and the cursor on row 10, rows 0 to 10 need
  // less than rows 10 to 99, so s is 11 and the cursor stays; on a tie s is d and its row moves.
  uint32_t s = upper < lower && d + 1 < n ? d + 1 : d;
  // A split here would leave the old node with no rows.
  if (s == 0) return {};

  uint64_t length = page_layout(page.capacity).total_size;
  Result<PageListNewNode> made = page_list_take_node(list, length);
  if (!made) return fail(Error::OutOfMemory);
  PageNode* fresh = made->node;
  fresh->page = page_init(fresh->page.memory, page.capacity);
  fresh->page.size = PageSize{page.size.cols, static_cast<uint16_t>(n - s)};
  fresh->serial = list.page_serial++;
  if (!made->from_spare) list.page_bytes += fresh->non_standard ? length : kStandardBlockBytes;
  for (uint32_t y = s; y < n; ++y) {
    Result<void> copied = page_clone_row_from(fresh->page, page, y - s, y, 0, page.size.cols);
    if (!copied) {
      log_error("page_list", "error cloning rows for split err={}", copied.error());
      page_list_destroy_node(list, fresh, &list.page_bytes, false);
      return fail(Error::OutOfSpace);
    }
  }

  old_node->serial = list.page_serial++;
  page_list_count_change(list);
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == old_node && pin->y >= s) {
      pin->node = fresh;
      pin->y = static_cast<uint16_t>(pin->y - s);
    }
  }
  for (uint32_t y = s; y < n; ++y) {
    Row& row = page_row(page, y);
    if (!row.cleared) {
      // Comes before the memset, which wipes the cells this call works from.
      if (row.managed_memory()) page_clear_cells(page, row, 0, page.size.cols, true);
      std::memset(static_cast<void*>(row_cells(page, row)), 0, size_t{page.size.cols} * sizeof(Cell));
    }
    row = Row{.cells = row.cells, .dirty = 1, .cleared = 1};
  }
  page.size.rows = static_cast<uint16_t>(s);

  fresh->prev = old_node;
  fresh->next = old_node->next;
  if (old_node->next != nullptr) {
    old_node->next->prev = fresh;
  } else {
    list.last = fresh;
  }
  old_node->next = fresh;

  // The pin loop has already moved the cursor's pin if its row went to the new node.
  if (screen_cursor_node(screen) == fresh) {
    page_row(fresh->page, screen.cursor.page_pin->y).dirty = 1;
    screen_cursor_rehome(screen, &page);
  } else {
    screen_cursor_refresh(screen);
  }
  return {};
}

}  // namespace plinket::terminal
