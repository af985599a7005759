/*
 * Changes the columns and rows of a page list, with or without reflowing its lines. Without
 * reflow, each page is narrowed or widened in place where its capacity allows, or copied into a
 * chain of wider pages, and then rows are added or removed at the end of the list. With reflow,
 * the column change is handed to page_list_resize_reflow and the row change still runs here, in an
 * order that depends on whether the list gets wider. Tracked pins are moved along with their rows,
 * and blank_from and headless_end let later resizes skip reading pages. The sizing limits are
 * replaced before the work and put back if it fails.
 */
#include "engine/terminal/page/page_list_resize.h"

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_growth.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/point.h"

namespace plinket::terminal {

namespace {

constexpr std::string_view kScope = "page_list";

// A cell with the background tag does not count as text, whatever its codepoint bits hold.
bool cell_word_has_text(uint64_t word) {
  return (word & kCellBackgroundTagBit) == 0 && (word & kCellCodepointBits) != 0;
}

// The list's sizing figures from before a resize, kept so that a failed one can put them back.
struct Limits {
  uint64_t max_bytes;
  uint64_t min_max_bytes;
  uint64_t max_history_rows;
  uint64_t rows_per_standard_page;
};

Limits remember_limits(const PageList& list) {
  return {list.max_bytes, list.min_max_bytes, list.max_history_rows, list.rows_per_standard_page};
}

void restore_limits(PageList& list, const Limits& limits) {
  list.max_bytes = limits.max_bytes;
  list.min_max_bytes = limits.min_max_bytes;
  list.max_history_rows = limits.max_history_rows;
  list.rows_per_standard_page = limits.rows_per_standard_page;
}

void apply_standard_fit(PageList& list, uint16_t cols, uint16_t rows) {
  StandardPageFit fit = page_list_standard_fit(cols, rows);
  list.rows_per_standard_page = fit.rows_per_standard_page;
  list.min_max_bytes = fit.min_max_bytes;
}

// Lets shrink_rows stop before it removes a row that a tracked pin still points at.
bool row_has_pin(const PageList& list, const PageNode* node, uint16_t y) {
  for (const Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node && pin->y == y) return true;
  }
  return false;
}

// If the capacity cannot be adjusted to the new width, the old one is kept with the new column
// count and no more rows than the page uses. At least one row remains, since page_list_widen_node
// divides by this number.
PageCapacity widened_capacity(const Page& page, uint16_t cols) {
  Result<PageCapacity> fitted = page_capacity_adjust(page.capacity, cols);
  if (fitted) return *fitted;
  PageCapacity capacity = page.capacity;
  capacity.cols = cols;
  capacity.rows = std::max<uint16_t>(1, std::min(page.size.rows, page.capacity.rows));
  return capacity;
}

void destroy_chain(PageList& list, PageNode* first) {
  while (first != nullptr) {
    PageNode* next = first->next;
    first->prev = first->next = nullptr;
    page_list_destroy_node(list, first, &list.page_bytes, false);
    first = next;
  }
}

// Every node a copy of `page` into pages of `capacity` needs, linked among
// themselves, taken before any row moves so that a shortage changes nothing.
Result<PageNode*> take_chain(PageList& list, const PageCapacity& capacity, uint64_t count) {
  uint64_t length = page_layout(capacity).total_size;
  PageNode* first = nullptr;
  PageNode* last = nullptr;
  for (uint64_t i = 0; i < count; ++i) {
    Result<PageListNewNode> made = page_list_take_node(list, length);
    if (!made) {
      destroy_chain(list, first);
      return fail(Error::OutOfMemory);
    }
    PageNode* node = made->node;
    node->page = page_init(node->page.memory, capacity);
    // The page starts empty because the copy appends each row by raising size.rows.
    node->page.size.rows = 0;
    node->serial = list.page_serial++;
    // A standard node counts as a whole standard block, however little of it the layout fills. A
    // spare node adds nothing here.
    if (!made->from_spare) list.page_bytes += node->non_standard ? length : kStandardBlockBytes;
    node->prev = last;
    node->next = nullptr;
    if (last != nullptr) last->next = node;
    if (first == nullptr) first = node;
    last = node;
  }
  return first;
}

// Widens page by page and sets list.cols only once all pages have succeeded. The next node is read
// first because widening may destroy the current one.
Result<void> grow_columns(PageList& list, uint16_t cols) {
  uint16_t old_cols = list.cols;
  const PageNode* active_first = page_list_get_top_left(list, PointTag::active).node;
  bool history = true;
  for (PageNode* node = list.first; node != nullptr;) {
    PageNode* next = node->next;
    // True for the pages before the one where the active area starts, and false from there on.
    // Once false, it also keeps active_first, which may have been destroyed by then, from being
    // compared again.
    history = history && node != active_first;
    Result<PageNode*> widened = page_list_widen_node(list, node, cols, history);
    if (!widened) {
      // The pages already widened hold nothing beyond the old width, so
      // narrowing them back is only a change of their used width.
      for (PageNode* done = list.first; done != nullptr && done != node; done = done->next) {
        done->page.size.cols = old_cols;
      }
      return fail(widened.error());
    }
    node = next;
  }
  list.cols = cols;
  return {};
}

void shrink_columns(PageList& list, uint16_t cols) {
  for (PageNode* node = list.first; node != nullptr; node = node->next) page_list_narrow_node(list, *node, cols);
  list.cols = cols;
}

Result<void> grow_rows(PageList& list, const ResizeOptions& options, uint16_t rows) {
  uint16_t old_rows = list.rows;
  // New rows are appended unless the caller wants history back and the cursor, if present, is on
  // the last row. Going from 24 to 30 rows with 124 in total, appending adds 6 and leaves the
  // active top at row 100; otherwise nothing is added and the top moves up to row 94.
  bool append = !options.grow_from_history || (options.cursor_present && options.cursor_y + 1 < old_rows);
  list.rows = rows;
  uint64_t missing = rows - old_rows;
  if (!append) {
    missing = list.total_rows < rows ? rows - list.total_rows : 0;
    // History rows join the active area, where they may be written.
    for (PageNode* node = list.first; node != nullptr; node = node->next) {
      node->page.blank_from = 0;
      node->page.headless_end = 0;
    }
  }
  for (uint64_t i = 0; i < missing; ++i) {
    Result<PageNode*> grown = page_list_grow(list);
    if (!grown) {
      // The rows added so far stay as history; the old active area is whole.
      list.rows = old_rows;
      return fail(grown.error());
    }
  }
  // Taking rows from the history moves the active top up, perhaps past a pinned viewport, which
  // then follows the active area. Appending leaves the top where it was.
  if (!append && list.viewport_kind == ViewportKind::pin && page_list_pin_in_active(list, *list.viewport_pin)) {
    list.viewport_kind = ViewportKind::active;
  }
  return {};
}

// Removes blank, unpinned rows from the end, at most as many as the height loses, and lets the
// rest pass into the history. From 24 to 20 rows with two blank ones at the bottom, those two go
// and the top two active rows become history.
void shrink_rows(PageList& list, uint16_t rows) {
  uint16_t remove = list.rows - rows;
  PageNode* renumbered = nullptr;
  for (uint16_t i = 0; i < remove; ++i) {
    PageNode* last = list.last;
    Page& page = page_node_page(*last);
    uint16_t y = page.size.rows - 1;
    Row& row = page_row(page, y);
    if (!row.cleared && cells_have_text(row_cells(page, row), page.size.cols)) break;
    if (row_has_pin(list, last, y)) break;
    // Managed memory is cleared while the cells can still be read; the memset after it wipes them.
    // The row then keeps nothing but its cell pointer, so its slot is blank if the page grows
    // again.
    if (!row.cleared && row.managed_memory()) page_clear_cells(page, row, 0, page.size.cols, true);
    std::memset(static_cast<void*>(row_cells(page, row)), 0, size_t{page.size.cols} * sizeof(Cell));
    row = Row{.cells = row.cells};
    --page.size.rows;
    --list.total_rows;
    // An emptied page is unlinked at once, so the next pass does not look for a last row in a page
    // without rows.
    if (page.size.rows == 0) {
      list.last = last->prev;
      list.last->next = nullptr;
      last->prev = nullptr;
      page_list_destroy_node(list, last, &list.page_bytes, false);
    } else if (renumbered != last) {
      last->serial = list.page_serial++;
      renumbered = last;
    }
  }
  list.rows = rows;
}

bool cells_have_style(const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  for (uint32_t x = 0; x < count; ++x) {
    if ((words[x] & kCellStyleBits) != 0) return true;
  }
  return false;
}

}  // namespace

// Reads the cells as 64-bit words, eight at a time, and skips a group when no codepoint bit is set
// in any of them. A group that passes is checked cell by cell, because the bits may come from a
// background cell. With 83 cells, ten groups are followed by three single cells.
bool cells_have_text(const Cell* cells, uint32_t count) {
  const auto* words = reinterpret_cast<const uint64_t*>(cells);
  uint32_t x = 0;
  for (; x + 8 <= count; x += 8) {
    uint64_t any = 0;
    for (uint32_t i = 0; i < 8; ++i) any |= words[x + i];
    if ((any & kCellCodepointBits) == 0) continue;
    for (uint32_t i = 0; i < 8; ++i) {
      if (cell_word_has_text(words[x + i])) return true;
    }
  }
  for (; x < count; ++x) {
    if (cell_word_has_text(words[x])) return true;
  }
  return false;
}

// Cuts a page to fewer columns without changing its capacity, so it can be widened again in place.
// Cells past the cut are zeroed, so that the columns are blank if they come back into use.
void page_list_narrow_node(PageList& list, PageNode& node, uint16_t cols) {
  uint16_t old_cols = node.page.size.cols;
  if (cols >= old_cols) return;
  // Cut where the cells are blank already: no cell to clear, and no wide
  // character at the new last column, its tail being blank, so no row is
  // read, nor a compressed page restored. Rescanning their hints here cost
  // a cache miss per styled row of the history on every resize.
  const bool compressed_blank = node.compressed && node.compressed_shape.extent <= cols;
  // A blank_from of 0 means nothing is known. With 60, a cut to 70 columns reads no row, while a
  // cut to 50 has to go through them.
  const bool blank = (node.page.blank_from != 0 && node.page.blank_from <= cols) || compressed_blank;
  Page& page = blank ? node.page : page_node_page(node);
  for (uint32_t y = 0; !blank && y < page.size.rows; ++y) {
    Row& row = page_row(page, y);
    if (row.cleared) continue;
    Cell* cells = row_cells(page, row);
    // A wide character in the new last column would lose its second half, so it is cut as well: at
    // 40 columns with one in column 39, clearing starts at 39. The cut reaches 0 when the page is
    // one column wide, and the whole row is then marked cleared.
    uint32_t cut = cells[cols - 1].wide == Wide::wide ? cols - 1u : cols;
    bool whole = cut == 0;
    if (row.managed_memory()) page_clear_cells(page, row, cut, old_cols - cut, whole);
    // A tail already blank, as most are past a line's end, is only read.
    if (cell_bits_any(cells + cut, old_cols - cut) != 0) {
      std::memset(static_cast<void*>(cells + cut), 0, size_t{old_cols - cut} * sizeof(Cell));
    }
    // Clearing keeps the styled hint of a row whose cut tail held styles;
    // settled here, where the row is read anyway, a later narrowing of the
    // blank columns need not read it again.
    if (row.styled && !whole && !cells_have_style(cells, cut)) row.styled = 0;
    if (whole) {
      row.kitty_virtual_placeholder = 0;
      row.cleared = 1;
    }
  }
  page.size.cols = cols;
  // After a cut known to be blank from blank_from alone, the older value stays, since it is at
  // most cols and says more.
  if (!blank || compressed_blank) {
    page.blank_from = cols;
    page.headless_end = 0;
  }
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == &node && pin->x >= cols) pin->x = cols - 1;
  }
}

// Returns the last node that now stands for the page: the node itself when its capacity is wide
// enough, otherwise the end of the chain that replaced it. On failure the old node is still in the
// list with its rows and pins.
Result<PageNode*> page_list_widen_node(PageList& list, PageNode* node, uint16_t cols, bool history) {
  uint16_t old_cols = node->page.size.cols;
  if (cols <= old_cols) return node;
  if (node->page.capacity.cols >= cols) {
    // A wide character announced at the old end now fits where it is; a
    // blank last column announces none.
    Page& page = node->page;
    const bool last_blank = (page.blank_from != 0 && page.blank_from < old_cols) ||
                            (node->compressed && node->compressed_shape.extent < old_cols);
    if (!last_blank && page.headless_end != old_cols) {
      // Called for its effect: a compressed page must be restored before its cells are read.
      page_node_page(*node);
      for (uint32_t y = 0; y < page.size.rows; ++y) {
        Cell& last = page_cell(page, y, old_cols - 1u);
        if (last.wide == Wide::spacer_head) last.wide = Wide::narrow;
      }
    }
    page.size.cols = cols;
    // Notes that the old last column holds no spacer head. A history page blank from column 80
    // that goes from 80 to 100, back to 80 and to 100 again is not scanned the second time.
    page.headless_end = old_cols;
    // Rows of the active area may be written at any time, which would make both hints wrong.
    if (!history) {
      page.blank_from = 0;
      page.headless_end = 0;
    }
    return node;
  }

  Page& page = page_node_page(*node);
  PageCapacity capacity = widened_capacity(page, cols);
  uint64_t rows = page.size.rows;
  // Rounded up, and at least one so that an empty page still has a successor. With 592 rows and a
  // capacity of 250, three pages take 250, 250 and 92 rows.
  uint64_t count = std::max<uint64_t>(1, (rows + capacity.rows - 1) / capacity.rows);
  Result<PageNode*> chain = take_chain(list, capacity, count);
  if (!chain) return fail(chain.error());

  PageNode* target = *chain;
  for (uint32_t sy = 0; sy < rows; ++sy) {
    if (target->page.size.rows == capacity.rows) target = target->next;
    Page& destination = target->page;
    uint32_t dy = destination.size.rows++;
    Result<void> copied = page_clone_row_from(destination, page, dy, sy, 0, old_cols);
    if (!copied) {
      // Kept with the cells copied so far, so rows and pins stay exact.
      log_warn(kScope, "unexpected cloneRowFrom failure during resizeWithoutReflowGrowCols: {}", copied.error());
    }
    // A copy into a wider row merges flags; the row's own flags come over whole.
    const Row& from = page_row(page, sy);
    Row& to = page_row(destination, dy);
    to.wrap = from.wrap;
    to.wrap_continuation = from.wrap_continuation;
    to.semantic_prompt = from.semantic_prompt;
    to.kitty_virtual_placeholder = from.kitty_virtual_placeholder;
    to.dirty = from.dirty;
  }
  for (PageNode* n = *chain; n != nullptr; n = n->next) n->page.dirty = page.dirty;

  // Rows were copied in order into pages filled to capacity, so quotient and remainder give the
  // new place: at 250 rows a page, row 300 becomes row 50 of the second page. This must happen
  // before the old node is destroyed.
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node != node) continue;
    PageNode* landing = *chain;
    for (uint32_t skip = pin->y / capacity.rows; skip > 0; --skip) landing = landing->next;
    pin->node = landing;
    pin->y = static_cast<uint16_t>(pin->y % capacity.rows);
  }
  PageNode* last = *chain;
  while (last->next != nullptr) last = last->next;
  page_list_splice_in_place_of(list, node, *chain, last);
  page_list_destroy_node(list, node, &list.page_bytes, false);
  return last;
}

Result<void> page_list_resize_no_reflow(PageList& list, const ResizeOptions& options) {
  Limits limits = remember_limits(list);
  uint16_t cols = options.cols.value_or(list.cols);
  uint16_t rows = options.rows.value_or(list.rows);
  // With reflow set, page_list_resize has already applied the fit for the final size.
  if (!options.reflow) apply_standard_fit(list, cols, rows);

  if (cols > list.cols) {
    if (Result<void> grown = grow_columns(list, cols); !grown) {
      restore_limits(list, limits);
      return grown;
    }
  } else if (cols < list.cols) {
    shrink_columns(list, cols);
  }

  if (rows > list.rows) {
    if (Result<void> grown = grow_rows(list, options, rows); !grown) {
      restore_limits(list, limits);
      return grown;
    }
  } else if (rows < list.rows) {
    shrink_rows(list, rows);
  }
  return {};
}

Result<void> page_list_resize(PageList& list, const ResizeOptions& options) {
  // Done before either path, since even a resize that fails may have changed pages or rows.
  page_list_count_change(list);
  list.compression = CompressionProgress{};
  list.viewport_row_offset_valid = false;

  if (!options.reflow) {
    if (Result<void> resized = page_list_resize_no_reflow(list, options); !resized) return resized;
    page_list_prune(list, PruneBy::rows, false);
    return {};
  }

  Limits limits = remember_limits(list);
  uint16_t cols = options.cols.value_or(list.cols);
  uint16_t rows = options.rows.value_or(list.rows);
  apply_standard_fit(list, cols, rows);

  ResizeOptions rows_only = options;
  // Without a column count the pass below falls back on list.cols, so it changes rows only.
  rows_only.cols.reset();
  Result<void> resized;
  if (cols == list.cols) {
    resized = page_list_resize_no_reflow(list, rows_only);
  } else if (cols > list.cols) {
    resized = page_list_resize_reflow(list, cols, options);
    if (resized) resized = page_list_resize_no_reflow(list, rows_only);
  } else {
    // Rows change before the reflow here, which may push rows into the history, so the cursor row
    // is counted anew from the active top. With 100 history rows before and 104 after, cursor row
    // 20 is row 120 from the top and becomes 16. A cursor row that has itself passed into the
    // history leaves cursor_y as it was.
    uint64_t history_before = list.total_rows - list.rows;
    resized = page_list_resize_no_reflow(list, rows_only);
    if (resized) {
      uint64_t history_after = list.total_rows - list.rows;
      ResizeOptions rebased = options;
      uint64_t from_top = history_before + options.cursor_y;
      if (from_top >= history_after) rebased.cursor_y = static_cast<uint16_t>(from_top - history_after);
      resized = page_list_resize_reflow(list, cols, rebased);
    }
  }
  if (!resized) {
    restore_limits(list, limits);
    return resized;
  }

  // The active area may now start above a pinned viewport, which then follows it. Pruning comes
  // last, when the number of history rows is settled.
  if (list.viewport_kind == ViewportKind::pin && page_list_pin_in_active(list, *list.viewport_pin)) {
    list.viewport_kind = ViewportKind::active;
  }
  page_list_prune(list, PruneBy::rows, false);
  return {};
}

}  // namespace plinket::terminal
