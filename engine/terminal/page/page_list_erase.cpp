// Removing a range of rows from a page list: whole pages in the range are
// dropped, partly covered pages lose just the covered rows (the rows below
// move up within the page). Rows removed from the active area are first
// added again at the bottom, so the active area never ends up short.
#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::terminal {

namespace {

void release_row(Page& page, Row& row) {
  if (row.cleared) return;
  if (row.managed_memory()) page_clear_cells(page, row, 0, page.size.cols, true);
  std::memset(static_cast<void*>(row_cells(page, row)), 0, size_t{page.size.cols} * sizeof(Cell));
}

// Moves row `src` onto row `dst`, which holds nothing; the cells' grapheme
// and hyperlink entries are re-keyed to their new offsets. `src` is left
// zero with no flags.
void move_row(Page& page, uint32_t src, uint32_t dst) {
  Row& from = page_row(page, src);
  Row& to = page_row(page, dst);
  Cell* source = row_cells(page, from);
  Cell* target = row_cells(page, to);
  uint8_t* block = page_block(page);
  size_t bytes = size_t{page.size.cols} * sizeof(Cell);
  if (from.grapheme || from.hyperlink) {
    for (uint32_t x = 0; x < page.size.cols; ++x) {
      target[x] = source[x];
      uint32_t old_key = page_cell_offset(page, source[x]);
      uint32_t new_key = page_cell_offset(page, target[x]);
      if (source[x].content_tag == ContentTag::codepoint_grapheme) {
        offset_map_rekey<GraphemeSpan>(page.grapheme_map, block, old_key, new_key);
      }
      if (source[x].hyperlink) offset_map_rekey<uint16_t>(page.hyperlink_map, block, old_key, new_key);
    }
  } else {
    std::memcpy(static_cast<void*>(target), source, bytes);
  }
  std::memset(static_cast<void*>(source), 0, bytes);
  uint64_t cells = to.cells;
  to = from;
  to.cells = cells;
  to.dirty = 1;
  from = Row{.cells = from.cells};
}

void move_pins_to_row_start(PageList& list, PageNode* from, PageNode* to, bool garbage) {
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == from) *pin = Pin{to, 0, 0, garbage || pin->garbage};
  }
}

uint64_t empty_only_page(PageList& list, PageNode* node, bool garbage) {
  uint64_t rows = page_node_rows(*node);
  page_node_drop_compressed(*node);
  PageCapacity capacity = node->page.capacity;
  uint16_t cols = node->page.size.cols;
  std::memset(node->page.memory.data(), 0, node->page.memory.size());
  node->page = page_init(node->page.memory, capacity);
  node->page.size = PageSize{cols, 0};
  node->serial = list.page_serial++;
  move_pins_to_row_start(list, node, node, garbage);
  return rows;
}

void remove_page(PageList& list, PageNode* node, bool garbage) {
  move_pins_to_row_start(list, node, node->prev != nullptr ? node->prev : node->next, garbage);
  if (node->prev != nullptr) {
    node->prev->next = node->next;
  } else {
    list.first = node->next;
  }
  if (node->next != nullptr) {
    node->next->prev = node->prev;
  } else {
    list.last = node->prev;
  }
  node->prev = node->next = nullptr;
  page_list_destroy_node(list, node, &list.page_bytes, false);
}

// Rows [start, end) of a page that keeps others.
void erase_in_page(PageList& list, PageNode* node, uint16_t start, uint16_t end, bool garbage) {
  Page& page = page_node_page(*node);
  node->serial = list.page_serial++;
  uint16_t rows = page.size.rows;
  uint16_t n = end - start;
  for (uint32_t r = start; r < end; ++r) release_row(page, page_row(page, r));
  for (uint32_t r = end; r < rows; ++r) move_row(page, r, r - n);
  for (uint32_t r = rows - n; r < rows; ++r) {
    Row& row = page_row(page, r);
    row = Row{.cells = row.cells, .dirty = row.dirty, .cleared = row.cleared};
  }
  page.size.rows = rows - n;

  // A pin on an erased row goes to the row that now follows the range, or
  // to the page's new last row when the range ended the page.
  uint16_t landing = std::min<uint16_t>(start, page.size.rows - 1);
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node != node || pin->y < start) continue;
    if (pin->y >= end) {
      pin->y -= n;
    } else {
      *pin = Pin{node, landing, 0, garbage || pin->garbage};
    }
  }
}

uint64_t erase_range(PageList& list, Pin top, Pin bottom, bool garbage) {
  uint64_t erased = 0;
  PageNode* node = top.node;
  uint16_t start = top.y;
  while (true) {
    PageNode* next = node->next;
    bool last_chunk = node == bottom.node;
    uint16_t rows = page_node_rows(*node);
    uint16_t end = last_chunk ? std::min<uint16_t>(bottom.y + 1, rows) : rows;
    if (start == 0 && end == rows) {
      if (list.first == list.last) return erased + empty_only_page(list, node, garbage);
      remove_page(list, node, garbage);
      erased += rows;
    } else if (start < end) {
      erase_in_page(list, node, start, end, garbage);
      erased += end - start;
    }
    if (last_chunk || next == nullptr) return erased;
    node = next;
    start = 0;
  }
}

// Adds up to `count` blank rows at the bottom; the rows added.
uint64_t grow_ahead(PageList& list, uint64_t count) {
  for (uint64_t grown = 0; grown < count; ++grown) {
    Result<PageNode*> added = page_list_grow_unpruned(list);
    if (!added) {
      log_error("page_list", "failed to regrow active area after erase err={}", added.error());
      return grown;
    }
  }
  return count;
}

}  // namespace

void page_list_erase_rows(PageList& list, Point top_point, std::optional<Point> bottom_point) {
  page_list_count_change(list);
  std::optional<Pin> top = page_list_pin(list, top_point);
  if (!top) return;
  std::optional<Pin> bottom =
      bottom_point ? page_list_pin(list, *bottom_point) : page_list_get_bottom_right(list, top_point.tag);
  if (!bottom) return;
  std::optional<Point> top_row = page_list_point_from_pin(list, PointTag::screen, *top);
  std::optional<Point> bottom_row = page_list_point_from_pin(list, PointTag::screen, *bottom);
  if (!top_row || !bottom_row || bottom_row->y < top_row->y) return;
  uint64_t count = uint64_t{bottom_row->y} - top_row->y + 1;

  bool active = top_point.tag == PointTag::active;
  if (active) {
    // The blank rows come first: if memory runs out, only as many rows are
    // erased as were added, and the active area stays whole.
    uint64_t grown = grow_ahead(list, count);
    if (grown < count) {
      if (grown == 0) return;
      bottom = pin_down_overflow(*top, grown - 1).pin;
    }
  }

  bool garbage = top_point.tag == PointTag::history;
  uint64_t erased = erase_range(list, *top, *bottom, garbage);
  list.total_rows -= erased;
  // Active rows lie below any viewport pin outside the active area.
  page_list_viewport_after_removal(list, active ? 0 : erased);
  if (active) {
    page_list_prune(list, PruneBy::bytes, false);
    page_list_prune(list, PruneBy::rows, false);
  }
}

}  // namespace plinket::terminal
