// The row traversal of a reflow: source rows are read top to bottom, their
// content length found, their pins carried, and their cells handed to the
// cell copy (reflow_cell.cpp), or a whole page moved where its rows allow.
// Rows of the prompt the shell redraws are dropped, and the cursor keeps
// the blank rows it had below it.
#include "engine/terminal/page/cell_bits.h"
#include "engine/terminal/page/page_move.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/reflow.h"

#include <emmintrin.h>

#include <algorithm>
#include <bit>
#include <cstring>

#include "engine/base/log.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_resize.h"
#include "engine/terminal/page/page_shape.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/page/reflow_cell.h"

namespace plinket::terminal {

namespace {

// What the copy needs of a source row before it starts: how many cells it
// writes, and every bit those cells have set between them.
struct RowScan {
  uint32_t length = 0;
  uint64_t bits = 0;
};

inline __m128i load_or_eight(const uint64_t* words) {
  const auto* at = reinterpret_cast<const __m128i*>(words);
  return _mm_or_si128(_mm_or_si128(_mm_loadu_si128(at), _mm_loadu_si128(at + 1)),
                      _mm_or_si128(_mm_loadu_si128(at + 2), _mm_loadu_si128(at + 3)));
}

// Back from the row's end over the blank cells, eight a step, then forward
// over the cells the copy writes, so that no cell is looked at twice.
RowScan scan_row(const Page& page, const Row& row) {
  const auto* words = reinterpret_cast<const uint64_t*>(row_cells(page, row));
  uint32_t end = page.size.cols;
  if (!row.wrap) {
    const __m128i non_empty = _mm_set1_epi64x(int64_t(kCellNonEmptyBits));
    while (end >= 8 && _mm_movemask_epi8(_mm_cmpeq_epi32(_mm_and_si128(load_or_eight(words + end - 8), non_empty),
                                                         _mm_setzero_si128())) == 0xFFFF) {
      end -= 8;
    }
    while (end > 0 && (words[end - 1] & kCellNonEmptyBits) == 0) --end;
    if (end == 0) return {row.semantic_prompt != SemanticPrompt::none ? 1u : 0u, words[0]};
  }
  __m128i all = _mm_setzero_si128();
  uint32_t x = 0;
  for (; x + 8 <= end; x += 8) all = _mm_or_si128(all, load_or_eight(words + x));
  uint64_t bits = uint64_t(_mm_cvtsi128_si64(all)) | uint64_t(_mm_cvtsi128_si64(_mm_unpackhi_epi64(all, all)));
  for (; x < end; ++x) bits |= words[x];
  return {end, bits};
}

PageCapacity first_page_capacity(const Page& source, uint16_t cols) {
  Result<PageCapacity> fitted = page_capacity_adjust(source.capacity, cols);
  if (fitted) return *fitted;
  PageCapacity capacity = source.capacity;
  capacity.cols = cols;
  capacity.rows = std::max<uint16_t>(1, std::min(source.size.rows, source.capacity.rows));
  return capacity;
}

// Rows with the wrap-continuation flag from the pin's row up to the first
// row of the active area, both included.
uint64_t continuations_up_to_active_top(const PageList& list, Pin pin) {
  Pin top = page_list_get_top_left(list, PointTag::active);
  uint64_t count = 0;
  PageNode* node = pin.node;
  uint32_t y = pin.y;
  while (node != nullptr) {
    if (page_row(page_node_page(*node), y).wrap_continuation) ++count;
    if (node == top.node && y == top.y) break;
    if (y > 0) {
      --y;
      continue;
    }
    node = node->prev;
    if (node != nullptr) y = page_node_rows(*node) - 1u;
  }
  return count;
}

bool node_has_pins(const PageList& list, const PageNode* node) {
  for (const Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node) return true;
  }
  return false;
}

void move_row_pins(PageList& list, const PageNode* node, uint16_t y, const ReflowCursor& cursor, uint16_t cols) {
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node != node || pin->y != y) continue;
    pin->node = cursor.node;
    pin->y = cursor.y;
    pin->x = std::min<uint16_t>(pin->x, cols - 1);
  }
}

struct Traversal {
  PageList& list;
  const ResizeOptions& options;
  ReflowCopy copy;
  bool redraw_pending = false;
  bool previous_discarded = false;
  bool previous_wrapped = false;  // the row last discarded goes on in the next
};

Result<void> advance_rows(Traversal& t, uint64_t count) {
  for (uint64_t i = 0; i < count; ++i) {
    if (Result<void> moved = reflow_cursor_advance_row(t.copy); !moved) return moved;
  }
  return {};
}

Result<void> discard_row(Traversal& t, PageNode* node, uint16_t y, bool has_pins) {
  ReflowCursor& cursor = t.copy.cursor;
  const Page& page = page_node_page(*node);
  const Row& row = page_row(page, y);
  uint64_t owed = cursor.new_rows;
  if (owed == 0 && (cursor.x != 0 || cursor.pending_wrap)) owed = 1;
  bool row_pins = false;
  if (has_pins) {
    for (const Pin* pin : tracked_pins_all(t.list.tracked_pins)) row_pins |= pin->node == node && pin->y == y;
  }
  if (row.semantic_prompt == SemanticPrompt::none && !row_pins) {
    cursor.new_rows = owed + 1;
    return {};
  }
  reflow_copy_row_capacity(t.copy, page);
  if (Result<void> moved = advance_rows(t, owed); !moved) return moved;
  cursor.new_rows = 0;
  cursor.row->semantic_prompt = row.semantic_prompt;
  move_row_pins(t.list, node, y, cursor, t.copy.cols);
  cursor.new_rows = 1;
  return {};
}

Result<void> reflow_row(Traversal& t, PageNode* node, uint16_t y, bool has_pins) {
  ReflowCursor& cursor = t.copy.cursor;
  uint16_t cols = t.copy.cols;
  const Page& page = page_node_page(*node);
  const Row& row = page_row(page, y);
  const RowScan scan = scan_row(page, row);
  uint32_t length = scan.length;

  bool row_pins = false;
  if (has_pins) {
    bool continues = cursor.new_rows == 0 && !cursor.pending_wrap;
    uint16_t limit = continues ? static_cast<uint16_t>(cols - 1 - cursor.x) : static_cast<uint16_t>(cols - 1);
    for (Pin* pin : tracked_pins_all(t.list.tracked_pins)) {
      if (pin->node != node || pin->y != y) continue;
      row_pins = true;
      if (pin != t.options.cursor_pin && pin->x >= length) pin->x = std::min(pin->x, limit);
      length = std::max<uint32_t>(length, pin->x + 1u);
    }
  }

  if (length == 0) {
    if (!row.wrap_continuation) ++cursor.new_rows;
    return {};
  }
  reflow_copy_row_capacity(t.copy, page);
  uint64_t owed = cursor.new_rows;
  cursor.new_rows = 0;
  if (Result<void> moved = advance_rows(t, owed); !moved) return moved;

  bool keep_prompt = row.wrap_continuation &&
                     (cursor.pending_wrap || (cursor.x != 0 && cursor.row->semantic_prompt != SemanticPrompt::none));
  if (!keep_prompt) cursor.row->semantic_prompt = row.semantic_prompt;

  ReflowSource source{node, &page, &row, y, length, row_pins};
  reflow_find_blocks(source, scan.bits, cols);
  if (Result<void> copied = reflow_copy_row_cells(t.copy, source); !copied) return copied;
  if (!row.wrap) ++cursor.new_rows;
  return {};
}

Result<void> visit_row(Traversal& t, PageNode* node, uint16_t y, bool has_pins) {
  const ResizeOptions& options = t.options;
  bool discard = false;
  if (t.redraw_pending && options.redraw_pin->node == node && options.redraw_pin->y == y) {
    discard = true;
    t.redraw_pending = false;
  } else if (t.previous_discarded && (options.redraw_through_end || t.previous_wrapped)) {
    // A redrawn line soft-wrapped over several rows is redrawn whole.
    discard = true;
  }
  t.previous_discarded = discard;
  t.previous_wrapped = discard && page_row(page_node_page(*node), y).wrap;
  return discard ? discard_row(t, node, y, has_pins) : reflow_row(t, node, y, has_pins);
}

// A history page none of whose rows wraps or outgrows the new width,
// reached where a line starts, joins the new pages as it is: its width is
// only a change of its used columns, its cells (compressed or not) stay
// where they are. Pages with pins keep to the row copy, which carries them.
bool move_whole_page(Traversal& t, PageNode* node, bool history, bool has_pins) {
  ReflowCursor& cursor = t.copy.cursor;
  const uint16_t cols = t.copy.cols;
  Page& page = node->page;  // the descriptor: a compressed page stays so
  if (!history || has_pins || cursor.new_rows != 1 || page.capacity.cols < cols || page.stale_rows) return false;
  if (t.previous_discarded && (t.options.redraw_through_end || t.previous_wrapped)) return false;
  const PageShape shape = node->compressed ? node->compressed_shape : page_shape(page, cols);
  if (!shape.plain || shape.extent > cols) return false;

  // Only the last page may keep rows not yet cleared.
  page_clear_stale_rows(*cursor.page);
  node->prev = cursor.node;
  node->next = nullptr;
  cursor.node->next = node;
  t.list.last = node;
  node->serial = t.list.page_serial++;
  const uint16_t old_cols = page.size.cols;
  page.size.cols = cols;
  if (cols < old_cols) {
    page.blank_from = cols;
    page.headless_end = 0;
  } else {
    page.headless_end = old_cols;
  }
  cursor.total_rows += page.size.rows;
  reflow_cursor_place(cursor, node, static_cast<uint16_t>(page.size.rows - 1u));
  cursor.sealed = true;
  return true;
}

void finish_source_node(PageList& list, PageNode* node) {
  node->prev = node->next = nullptr;
  if (list.spare == nullptr && !node->non_standard && !node->compressed) {
    list.spare = node;
    return;
  }
  page_list_destroy_node(list, node, &list.page_bytes, false);
}

void destroy_spare(PageList& list) {
  if (list.spare == nullptr) return;
  page_list_destroy_node(list, list.spare, &list.page_bytes, false);
  list.spare = nullptr;
}

// Removes rows [0, count) of a source page that the reflow already read;
// the rows below move up with their cells' graphemes and hyperlinks.
void drop_leading_rows(PageList& list, PageNode& node, uint16_t count) {
  Page& page = page_node_page(node);
  uint16_t rows = page.size.rows;
  for (uint32_t y = 0; y < count; ++y) {
    Row& row = page_row(page, y);
    if (!row.cleared && row.managed_memory()) page_clear_cells(page, row, 0, page.size.cols, true);
    std::memset(static_cast<void*>(row_cells(page, row)), 0, size_t{page.size.cols} * sizeof(Cell));
    row = Row{.cells = row.cells};
  }
  for (uint32_t y = count; y < rows; ++y) {
    Row& from = page_row(page, y);
    Row& to = page_row(page, y - count);
    Row flags = from;
    page_move_cells(page, from, 0, to, 0, page.size.cols);
    flags.cells = to.cells;
    to = flags;
    from = Row{.cells = from.cells};
  }
  page.size.rows = static_cast<uint16_t>(rows - count);
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == &node && pin->y >= count) pin->y = static_cast<uint16_t>(pin->y - count);
  }
}

void append_node(PageList& list, PageNode* node) {
  node->prev = list.last;
  node->next = nullptr;
  list.last->next = node;
  list.last = node;
}

// A page that could not be given the new width: its pins go to the page
// above it, marked garbage.
void drop_appended_node(PageList& list, PageNode* node) {
  PageNode* above = node->prev;
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node) *pin = Pin{above, 0, 0, true};
  }
  above->next = nullptr;
  list.last = above;
  node->prev = nullptr;
  list.total_rows -= page_node_rows(*node);
  page_list_destroy_node(list, node, &list.page_bytes, false);
}

// After a failure while row `y` of `node` was being read: that row counts
// as read (its pins go to the end of what was written), and every row below
// it is kept at the new width, in place where no copy can be had.
void keep_unread_rows(Traversal& t, PageNode* node, uint16_t y) {
  PageList& list = t.list;
  ReflowCursor& cursor = t.copy.cursor;
  uint16_t cols = t.copy.cols;
  for (Pin* pin : tracked_pins_all(list.tracked_pins)) {
    if (pin->node == node && pin->y <= y) *pin = Pin{cursor.node, cursor.y, std::min(cursor.x, uint16_t(cols - 1)), pin->garbage};
  }
  drop_leading_rows(list, *node, static_cast<uint16_t>(y + 1));
  list.total_rows = cursor.total_rows;
  page_clear_stale_rows(*cursor.page);
  for (PageNode* source = node; source != nullptr;) {
    PageNode* next = source->next;
    if (page_node_rows(*source) == 0) {
      finish_source_node(list, source);
      source = next;
      continue;
    }
    append_node(list, source);
    list.total_rows += page_node_rows(*source);
    if (page_node_cols(*source) > cols) {
      page_list_narrow_node(list, *source, cols);
    } else if (!page_list_widen_node(list, source, cols)) {
      drop_appended_node(list, source);
    }
    source = next;
  }
}

Result<void> fill_rows(PageList& list) {
  while (list.total_rows < list.rows) {
    Result<PageNode*> grown = page_list_grow(list);
    if (!grown) {
      // The active area shrinks to what exists rather than naming rows that
      // do not; the terminal takes this size over.
      list.rows = static_cast<uint16_t>(std::max<uint64_t>(1, list.total_rows));
      return fail(grown.error());
    }
  }
  return {};
}

void viewport_follows_active(PageList& list) {
  if (list.viewport_kind == ViewportKind::pin && page_list_pin_in_active(list, *list.viewport_pin)) {
    list.viewport_kind = ViewportKind::active;
  }
}

Result<void> keep_rows_below_cursor(PageList& list, const ResizeOptions& options, uint64_t wrapped_before,
                                    uint64_t remaining_rows) {
  if (options.cursor_pin == nullptr || !page_list_pin_in_active(list, *options.cursor_pin)) return {};
  std::optional<Point> at = page_list_point_from_pin(list, PointTag::active, *options.cursor_pin);
  if (!at) return {};
  uint64_t wrapped_after = continuations_up_to_active_top(list, *options.cursor_pin);
  uint64_t extra = wrapped_after > wrapped_before ? wrapped_after - wrapped_before : 0;
  uint64_t required = remaining_rows > extra ? remaining_rows - extra : 0;
  uint64_t current = list.rows > at->y + 1u ? list.rows - (at->y + 1u) : 0;
  for (uint64_t i = current; i < required; ++i) {
    if (Result<PageNode*> grown = page_list_grow(list); !grown) return fail(grown.error());
  }
  return {};
}

// A cursor on the last row of its line: a line feed there starts a new line.
bool ends_its_line(const Pin* pin) {
  return pin != nullptr && !pin->garbage && !page_row(page_node_page(*pin->node), pin->y).wrap;
}

// Cut at the new width, the cells after the cursor's may reach a later row
// of its line; the cursor then goes to that line's last row, so that a line
// feed still starts a new line instead of landing inside this one. Column 0
// there is the cell of that row nearest its own, and where a carriage
// return puts it.
void keep_cursor_on_last_row(Pin& cursor) {
  PageNode* node = cursor.node;
  uint16_t y = cursor.y;
  while (page_row(page_node_page(*node), y).wrap) {
    if (y + 1u < page_node_rows(*node)) {
      ++y;
    } else if (node->next != nullptr) {
      node = node->next;
      y = 0;
    } else {
      break;
    }
  }
  if (node != cursor.node || y != cursor.y) cursor = Pin{node, y, 0, false};
}

}  // namespace

Result<void> page_list_resize_reflow(PageList& list, uint16_t cols, const ResizeOptions& options) {
  uint64_t wrapped_before = 0;
  if (options.cursor_pin != nullptr && page_list_pin_in_active(list, *options.cursor_pin)) {
    wrapped_before = continuations_up_to_active_top(list, *options.cursor_pin);
  }
  uint64_t remaining_rows = options.cursor_y + 1u > list.rows ? 0 : list.rows - (options.cursor_y + 1u);
  const bool cursor_at_line_end = ends_its_line(options.cursor_pin);
  const bool saved_at_line_end = ends_its_line(options.saved_cursor_pin);

  const PageNode* active_first = page_list_get_top_left(list, PointTag::active).node;
  uint16_t old_cols = list.cols;
  list.cols = cols;
  PageNode* source = list.first;
  Result<PageNode*> first = reflow_make_page(list, first_page_capacity(page_node_page(*source), cols));
  if (!first) {
    list.cols = old_cols;
    return fail(Error::OutOfMemory);
  }
  list.first = list.last = *first;

  Traversal t{list, options, ReflowCopy{list, cols}};
  t.redraw_pending = options.redraw_present && options.redraw_pin != nullptr;
  ReflowCursor& cursor = t.copy.cursor;
  reflow_cursor_place(cursor, *first, 0);
  cursor.total_rows = 1;

  bool history = true;
  std::optional<Error> failure;
  while (source != nullptr && !failure) {
    PageNode* next = source->next;
    history = history && source != active_first;
    bool has_pins = node_has_pins(list, source);
    if (move_whole_page(t, source, history, has_pins)) {
      t.previous_discarded = false;
      source = next;
      continue;
    }
    uint16_t rows = page_node_rows(*source);
    const Page& page = page_node_page(*source);
    const uint32_t row_bytes = uint32_t{page.size.cols} * sizeof(Cell);
    for (uint16_t y = 0; y < rows; ++y) {
      // A reflow is bound by reading the history: the rows a few ahead are
      // asked for while this one is copied.
      if (y + 4u < rows) {
        const auto* ahead = reinterpret_cast<const char*>(row_cells(page, page_row(page, y + 4u)));
        for (uint32_t b = 0; b < row_bytes; b += 64) __builtin_prefetch(ahead + b);
      }
      if (Result<void> visited = visit_row(t, source, y, has_pins); !visited) {
        failure = visited.error();
        keep_unread_rows(t, source, y);
        break;
      }
    }
    if (!failure) finish_source_node(list, source);
    source = next;
  }
  if (failure) {
    (void)fill_rows(list);
    viewport_follows_active(list);
    destroy_spare(list);
    return fail(*failure);
  }

  list.total_rows = cursor.total_rows;
  if (cursor_at_line_end) keep_cursor_on_last_row(*options.cursor_pin);
  if (saved_at_line_end) keep_cursor_on_last_row(*options.saved_cursor_pin);
  Result<void> result = fill_rows(list);
  viewport_follows_active(list);
  if (result) result = keep_rows_below_cursor(list, options, wrapped_before, remaining_rows);
  destroy_spare(list);
  return result;
}

}  // namespace plinket::terminal
