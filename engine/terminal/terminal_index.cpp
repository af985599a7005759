#include "engine/terminal/terminal_index.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/terminal/kitty/kitty_placement.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/tracked_pins.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/screen/screen_cursor_scroll.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_cursor_motion.h"
#include "engine/terminal/terminal_lines.h"

namespace plinket::terminal {
namespace {

// Pins follow their rows by themselves only when the region is the whole
// screen of a screen with history; elsewhere the placements are adjusted
// before the scroll and their pins put back after it.
template <typename Scroll>
Result<void> scroll_with_placements(Terminal& terminal, bool region_rows_only, Scroll&& scroll) {
  std::optional<KittyPinMoves> moves = kitty_placements_adjust_for_region_scroll(terminal, -1, region_rows_only);
  Result<void> result = scroll();
  if (moves) {
    if (result) kitty_pin_moves_apply(terminal.active->pages, *moves);
    kitty_pin_moves_free(*moves);
  }
  return result;
}

Result<void> terminal_index_with_placements(Terminal& terminal) {
  return scroll_with_placements(terminal, false, [&] { return screen_cursor_scroll_above(*terminal.active); });
}

Result<void> terminal_index_region_with_placements(Terminal& terminal) {
  const uint16_t height = uint16_t(terminal.scroll_region.bottom - terminal.scroll_region.top);
  return scroll_with_placements(terminal, true,
                                [&] { return screen_cursor_scroll_region_up(*terminal.active, height); });
}

// A row limit to keep or a background to paint, after the row is cleared.
[[gnu::noinline]] void free_row_finish(Screen& screen, Cell* stale, size_t stale_bytes) {
  if (stale != nullptr) std::memset(static_cast<void*>(stale), 0, stale_bytes);
  PageList& list = screen.pages;
  // Only a row limit can be passed by a row that takes no new page.
  if (list.max_history_rows != kNoLimit) page_list_prune(list, PruneBy::rows, true);
  // Only a style with a background colour leaves a new row other than blank.
  if (screen.cursor.style_id != 0) screen_fill_row_background(screen);
}

static_assert(sizeof(ScrollRegion) == sizeof(uint64_t));

// The checks of free_row_node that the cursor's page alone can fail: the
// cursor on its last row, which has a free row after it, of the last page.
[[gnu::always_inline]] inline PageNode* next_free_row_node(Terminal& terminal) {
  const Screen& screen = *terminal.active;
  const Pin& pin = *screen.cursor.page_pin;
  PageNode& node = *pin.node;
  const Page& page = node.page;
  if (pin.node != screen.pages.last || node.compressed || pin.y + 1u != page.size.rows ||
      page.size.rows >= page.capacity.rows) {
    return nullptr;
  }
  return &node;
}

// Whether a linefeed from the cursor's row can step into a free row of the
// last page: its node when it can, else null.
[[gnu::always_inline]] inline PageNode* free_row_node(Terminal& terminal) {
  Screen& screen = *terminal.active;
  const ScreenCursor& cursor = screen.cursor;
  const PageList& list = screen.pages;
  // The margins as one word, (top, bottom, left, right) from the low end.
  const uint64_t whole = (uint64_t(terminal.rows - 1u) << 16) | (uint64_t(terminal.cols - 1u) << 48);
  if (std::bit_cast<uint64_t>(terminal.scroll_region) != whole || cursor.y + 1u != terminal.rows ||
      cursor.y + 1u != list.rows || cursor.semantic_content != 0 || screen.no_scrollback ||
      screen.images.placements.count != 0) {
    return nullptr;
  }
  return next_free_row_node(terminal);
}

// Whether a linefeed from the cursor's row would discard the top row of a
// screen without history whose one page holds just the active area, the
// cursor on its last row: its node when it would, else null.
[[gnu::always_inline]] inline PageNode* top_row_node(Terminal& terminal) {
  const Screen& screen = *terminal.active;
  const ScreenCursor& cursor = screen.cursor;
  const PageList& list = screen.pages;
  const uint64_t whole = (uint64_t(terminal.rows - 1u) << 16) | (uint64_t(terminal.cols - 1u) << 48);
  PageNode* node = list.first;
  const Pin& pin = *cursor.page_pin;
  if (!screen.no_scrollback || std::bit_cast<uint64_t>(terminal.scroll_region) != whole || terminal.rows < 2 ||
      list.rows != terminal.rows || cursor.y + 1u != terminal.rows || node != list.last || pin.node != node ||
      node->compressed || node->page.size.rows != list.rows || pin.y + 1u != list.rows ||
      cursor.semantic_content != 0 || screen.images.placements.count != 0) {
    return nullptr;
  }
  return node;
}

// That linefeed, as the scroll of a screen without history makes it: the
// top row's graphemes and links are released, its styles left counted
// (page_style_recount), and the row comes back at the bottom, the
// rows between and the pins on them move up one. `leave` and `kNext` as
// into_free_row takes them: after one of these, nothing top_row_node looks
// at has changed. False, with nothing changed, where top_row_node is null.
template <bool kCarriageReturn, bool kLeaveStale, bool kNext>
[[gnu::noinline]] bool into_top_row(Terminal& terminal, Cell** leave) {
  PageNode* node = kNext ? terminal.active->pages.first : top_row_node(terminal);
  if (node == nullptr) return false;
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  PageList& list = screen.pages;
  Page& page = node->page;
  Row* rows = page_rows(page);
  const uint32_t height = page.size.rows;
  Row& top = rows[0];
  page_clear_row_keeping_styles(page, top);
  Cell* stale = top.cleared ? nullptr : row_cells(page, top);
  const Row recycled{.cells = top.cells, .dirty = 1, .cleared = 1};
  for (Pin* other : tracked_pins_all(list.tracked_pins)) {
    if (other == cursor.page_pin) continue;
    if (other->y == 0) {
      if (!screen_lose_selection_end(screen, *other)) other->x = 0;
      continue;
    }
    other->y -= 1;
    if (other == list.viewport_pin && list.viewport_row_offset_valid && list.viewport_row_offset > 0) {
      list.viewport_row_offset -= 1;
    }
  }
  std::memmove(static_cast<void*>(rows), rows + 1, size_t{height - 1u} * sizeof(Row));
  rows[height - 1u] = recycled;
  rows[height - 2u].dirty = 1;
  page.dirty = true;
  node->serial = list.page_serial++;
  page_list_count_change(list);
  // As terminal_index and screen_cursor_scroll_above each count one.
  screen.images.revision += 2;
  cursor.pending_wrap = false;
  if constexpr (kCarriageReturn) cursor.x = 0;
  Pin& pin = *cursor.page_pin;
  pin.x = cursor.x;
  cursor.page_row = &rows[height - 1u];
  cursor.page_cell = &row_cells(page, *cursor.page_row)[pin.x];
  if (kLeaveStale && cursor.style_id == 0) {
    *leave = stale != nullptr ? stale + page.size.cols : nullptr;
    return true;
  }
  if (stale != nullptr) std::memset(static_cast<void*>(stale), 0, size_t{page.size.cols} * sizeof(Cell));
  if constexpr (kLeaveStale) *leave = nullptr;
  // Only a style with a background colour leaves the row other than blank.
  if (cursor.style_id != 0) screen_fill_row_background(screen);
  return true;
}

// The free-row linefeed, after a carriage return onto column 0 when asked;
// with `leave`, a stale row's cells are left to the caller as
// terminal_newline_into_free_row_uncleared leaves them; `kNext`: only the
// page's checks, as terminal_newline_into_next_free_row_uncleared makes.
// A screen without history takes its top row instead.
template <bool kCarriageReturn, bool kLeaveStale = false, bool kNext = false>
[[gnu::always_inline]] inline bool into_free_row(Terminal& terminal, Cell** leave = nullptr) {
  // Its page has room to grow, which is not for it to take.
  if (terminal.active->no_scrollback) return into_top_row<kCarriageReturn, kLeaveStale, kNext>(terminal, leave);
  PageNode* node = kNext ? next_free_row_node(terminal) : free_row_node(terminal);
  if (node == nullptr) return false;
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  PageList& list = screen.pages;
  Pin& pin = *cursor.page_pin;
  Page& page = node->page;
  Cell* stale = page_list_add_row_uncleared(list, page);
  cursor.pending_wrap = false;
  // As terminal_index and screen_cursor_scroll_above each count one.
  screen.images.revision += 2;
  cursor.page_row->dirty = 1;
  pin.y += 1;
  if constexpr (kCarriageReturn) cursor.x = 0;
  pin.x = cursor.x;
  cursor.page_row = &page_row(page, pin.y);
  cursor.page_cell = &row_cells(page, *cursor.page_row)[pin.x];
  cursor.page_row->dirty = 1;
  cursor.page_row->cleared = 1;
  const size_t stale_bytes = size_t{page.capacity.cols} * sizeof(Cell);
  if (list.max_history_rows != kNoLimit || cursor.style_id != 0) [[unlikely]] {
    free_row_finish(screen, stale, stale_bytes);
    if constexpr (kLeaveStale) *leave = nullptr;
    return true;
  }
  if constexpr (kLeaveStale) {
    *leave = stale != nullptr ? stale + page.capacity.cols : nullptr;
    return true;
  }
  // The clearing last, so that no register has to be kept across it.
  if (stale != nullptr) std::memset(static_cast<void*>(stale), 0, stale_bytes);
  return true;
}

}  // namespace

bool terminal_index_into_free_row(Terminal& terminal) { return into_free_row<false>(terminal); }

bool terminal_newline_into_free_row(Terminal& terminal) { return into_free_row<true>(terminal); }

bool terminal_newline_into_free_row_uncleared(Terminal& terminal, Cell*& stale) {
  return into_free_row<true, true>(terminal, &stale);
}

bool terminal_newline_into_next_free_row_uncleared(Terminal& terminal, Cell*& stale) {
  return into_free_row<true, true, true>(terminal, &stale);
}

bool terminal_newline_into_top_row_deferred(Terminal& terminal, DeferredScroll& scroll, Cell*& stale) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  if (cursor.style_id != 0) return false;
  if (scroll.node == nullptr) {
    scroll.node = top_row_node(terminal);
    if (scroll.node == nullptr) return false;
  }
  Page& page = scroll.node->page;
  Row& top = page_rows(page)[scroll.top];
  page_clear_row_keeping_styles(page, top);
  stale = top.cleared ? nullptr : row_cells(page, top) + page.size.cols;
  top = Row{.cells = top.cells, .dirty = 1, .cleared = 1};
  cursor.page_row->dirty = 1;
  cursor.pending_wrap = false;
  cursor.x = 0;
  cursor.page_pin->x = 0;
  cursor.page_row = &top;
  cursor.page_cell = row_cells(page, top);
  scroll.top = uint16_t(scroll.top + 1u == page.size.rows ? 0 : scroll.top + 1u);
  ++scroll.lines;
  return true;
}

PageNode* terminal_index_free_row_node(Terminal& terminal) { return free_row_node(terminal); }

Result<void> terminal_index(Terminal& terminal) {
  if (terminal_index_into_free_row(terminal)) return {};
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
    result = screen.images.placements.count != 0 ? terminal_index_with_placements(terminal)
                                                 : screen_cursor_scroll_above(screen);
  } else if (region.left == 0 && region.right + 1u == terminal.cols) {
    screen.images.revision += 1;
    result = screen.images.placements.count != 0
                 ? terminal_index_region_with_placements(terminal)
                 : screen_cursor_scroll_region_up(screen, uint16_t(region.bottom - region.top));
  } else {
    result = terminal_scroll_up(terminal, 1);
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

void terminal_reverse_index(Terminal& terminal) {
  const ScreenCursor& cursor = terminal.active->cursor;
  const ScrollRegion& region = terminal.scroll_region;
  if (cursor.y == region.top && cursor.x >= region.left && cursor.x <= region.right) {
    terminal_scroll_down(terminal, 1);
  } else {
    terminal_cursor_up(terminal, 1);
  }
}

}  // namespace plinket::terminal
