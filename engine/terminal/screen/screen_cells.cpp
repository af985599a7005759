#include "engine/terminal/screen/screen_cells.h"

#include <bit>
#include <cstring>

#include "engine/terminal/page/grapheme.h"
#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

void fill_cells(Cell* cells, uint32_t count, Cell value) {
  if (std::bit_cast<uint64_t>(value) == 0) {
    std::memset(static_cast<void*>(cells), 0, size_t{count} * sizeof(Cell));
    return;
  }
  for (uint32_t i = 0; i < count; ++i) cells[i] = value;
}

Page& cursor_page(Screen& screen) { return page_node_page(*screen_cursor_node(screen)); }

// The last row before the cursor row that exists, possibly in an earlier page.
std::optional<Pin> row_above(const Screen& screen) {
  PinMove above = pin_up_overflow(*screen.cursor.page_pin, 1);
  if (above.kind != PinMoveKind::offset) return std::nullopt;
  return above.pin;
}


void update_grapheme_flag(Page& page, Row& row) {
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    if (cells[x].content_tag == ContentTag::codepoint_grapheme) return;
  }
  row.grapheme = 0;
}

// A wide character cut in two: the head keeps its style but loses its text.
void blank_wide_head(Page& page, Row& row, Cell& head) {
  if (head.content_tag == ContentTag::codepoint_grapheme) {
    page_grapheme_remove(page, head);
    update_grapheme_flag(page, row);
  }
  head.content = 0;
  head.wide = Wide::narrow;
}

}  // namespace

Cell screen_blank_cell(const Screen& screen) {
  const ScreenCursor& cursor = screen.cursor;
  if (cursor.style_id == 0) return Cell{};
  const StyleColor& bg = cursor.style.bg_color;
  switch (bg.tag) {
    case ColorTag::none: return Cell{};
    case ColorTag::palette: return cell_bg_palette(bg.red);
    case ColorTag::rgb: return cell_bg_rgb(bg.red, bg.green, bg.blue);
  }
  return Cell{};
}

void screen_clear_cells(Screen& screen, Page& page, Row& row, uint32_t x, uint32_t count) {
  Cell blank = screen_blank_cell(screen);
  bool is_default = std::bit_cast<uint64_t>(blank) == 0;
  if (row.cleared && is_default) return;
  bool whole = count == page.size.cols;
  if (row.managed_memory()) page_clear_cells(page, row, x, count, whole);
  if (whole) row.kitty_virtual_placeholder = 0;
  fill_cells(row_cells(page, row) + x, count, blank);
  if (!is_default) {
    row.cleared = 0;
  } else if (whole) {
    row.cleared = 1;
  }
}

void screen_fill_row_background(Screen& screen) {
  if (std::bit_cast<uint64_t>(screen_blank_cell(screen)) == 0) return;
  Page& page = page_node_page(*screen_cursor_node(screen));
  Row& row = page_row(page, screen.cursor.page_pin->y);
  screen_clear_cells(screen, page, row, 0, page.size.cols);
}

void screen_clear_wide_boundary(Screen& screen, uint32_t column) {
  Page& page = cursor_page(screen);
  Row& row = *screen.cursor.page_row;
  Cell* cells = row_cells(page, row);
  const uint32_t cols = page.size.cols;
  if (column >= cols) {
    if (row.wrap && cells[cols - 1].wide == Wide::spacer_head) screen_clear_cells(screen, page, row, cols - 1, 1);
    return;
  }
  if (column <= 1 && row.wrap_continuation && cells[0].wide == Wide::wide) {
    if (std::optional<Pin> above = row_above(screen)) {
      Page& above_page = page_node_page(*above->node);
      Row& above_row = page_row(above_page, above->y);
      if (row_cells(above_page, above_row)[above_page.size.cols - 1].wide == Wide::spacer_head) {
        screen_clear_cells(screen, above_page, above_row, above_page.size.cols - 1, 1);
        above_row.dirty = 1;
      }
    }
  }
  if (column == 0) return;
  if (cells[column - 1].wide == Wide::wide) screen_clear_cells(screen, page, row, column - 1, 2);
}


void row_clear_split_wide_at_margins(const Terminal& terminal, Page& page, Row& row) {
  uint32_t left = terminal.scroll_region.left;
  uint32_t right = terminal.scroll_region.right;
  uint32_t cols = terminal.cols;
  Cell* cells = row_cells(page, row);

  Cell& last = cells[cols - 1];
  if (last.wide == Wide::spacer_head &&
      ((left == 0 && right < cols - 1) || left == 1 || (left > 1 && right == cols - 1))) {
    last.wide = Wide::narrow;
  }
  // A spacer tail never sits in column 0.
  if (left > 0 && cells[left].wide == Wide::spacer_tail) {
    blank_wide_head(page, row, cells[left - 1]);
    cells[left].wide = Wide::narrow;
  }
  if (cells[right].wide == Wide::wide) {
    blank_wide_head(page, row, cells[right]);
    if (right + 1 < cols) cells[right + 1].wide = Wide::narrow;
  }
}

Result<void> screen_pin_restore_list_add(PinRestoreList& list, Pin* pin) {
  std::optional<Point> point = page_list_point_from_pin(list.screen->pages, PointTag::active, *pin);
  if (!point) return {};
  if (list.count == list.capacity) {
    const Allocator& allocator = list.screen->allocator;
    uint32_t capacity = list.capacity == 0 ? 8 : list.capacity * 2;
    void* grown = allocator.realloc(list.entries, sizeof(PinRestoreEntry) * list.capacity, alignof(PinRestoreEntry),
                                    sizeof(PinRestoreEntry) * capacity);
    if (grown == nullptr) return fail(Error::OutOfMemory);
    list.entries = static_cast<PinRestoreEntry*>(grown);
    list.capacity = capacity;
  }
  list.entries[list.count++] = PinRestoreEntry{pin, point->y, point->x};
  return {};
}

void screen_restore_pins_from_points(PinRestoreList& list) {
  for (uint32_t i = 0; i < list.count; ++i) {
    const PinRestoreEntry& entry = list.entries[i];
    if (std::optional<Pin> pin = page_list_pin(list.screen->pages, Point{entry.x, entry.y, PointTag::active})) {
      *entry.pin = *pin;
    }
  }
  if (list.entries != nullptr) {
    list.screen->allocator.free(list.entries, sizeof(PinRestoreEntry) * list.capacity, alignof(PinRestoreEntry));
  }
  list.entries = nullptr;
  list.count = 0;
  list.capacity = 0;
}

void screen_clear_unprotected_cells(Screen& screen, Page& page, Row& row, uint32_t start,
                                    uint32_t end) {
  const Cell* cells = row_cells(page, row);
  uint32_t x = start;
  while (x < end) {
    while (x < end && cells[x].protected_) ++x;
    const uint32_t run = x;
    while (x < end && !cells[x].protected_) ++x;
    if (x > run) screen_clear_cells(screen, page, row, run, x - run);
  }
}

}  // namespace plinket::terminal
