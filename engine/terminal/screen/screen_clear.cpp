/*
 * Blanks cells, whole rows and row ranges in a screen's pages, and scrolls the active area's
 * content away by growing the page list. The blanking paths all end in screen_clear_cells, which
 * derives the blank from the cursor's style, releases what the old cells reference and then
 * overwrites them. Dirty marks and the reset of other row flags are left to the callers around
 * that call. The row's cleared flag is the shared shortcut that lets later clears and content
 * checks skip the cells.
 */
#include "engine/terminal/screen/screen_clear.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/terminal/page/page_clear.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

void fill_cells(Cell* cells, uint32_t count, Cell value) {
  // The test covers all 64 bits, so memset runs only when zero bytes are exactly the wanted cell.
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

bool row_has_content(const Page& page, const Row& row) {
  if (row.cleared) return false;
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    const Cell& cell = cells[x];
    // Zero content is not enough to be blank: a cell without a codepoint, or any part of a wide
    // character, still counts.
    if (cell.content != 0 || !cell.has_codepoint() || cell.wide != Wide::narrow) return true;
  }
  return false;
}

}  // namespace

Cell screen_blank_cell(const Screen& screen) {
  const ScreenCursor& cursor = screen.cursor;
  if (cursor.style_id == 0) return Cell{};
  const StyleColor& bg = cursor.style.bg_color;
  switch (bg.tag) {
    case ColorTag::none: return Cell{};
    // A palette colour carries its index in the red field.
    case ColorTag::palette: return cell_bg_palette(bg.red);
    case ColorTag::rgb: return cell_bg_rgb(bg.red, bg.green, bg.blue);
  }
  return Cell{};
}

void screen_clear_cells(Screen& screen, Page& page, Row& row, uint32_t x, uint32_t count) {
  Cell blank = screen_blank_cell(screen);
  bool is_default = std::bit_cast<uint64_t>(blank) == 0;
  // A background blank must still be written over a cleared row, so only the default one may skip.
  if (row.cleared && is_default) return;
  bool whole = count == page.size.cols;
  // References are released while the old cells still hold them; after the fill they could not be
  // found.
  if (row.managed_memory()) page_clear_cells(page, row, x, count, whole);
  if (whole) row.kitty_virtual_placeholder = 0;
  fill_cells(row_cells(page, row) + x, count, blank);
  // A partial default clear leaves the flag alone, since the other cells may hold content: in an
  // 80-column row, clearing 80 cells sets it and clearing 79 does not.
  if (!is_default) {
    row.cleared = 0;
  } else if (whole) {
    row.cleared = 1;
  }
}

void screen_clear_unprotected_cells(Screen& screen, Page& page, Row& row, uint32_t start,
                                    uint32_t end) {
  const Cell* cells = row_cells(page, row);
  uint32_t x = start;
  // With cells 2 and 3 of 0 to 5 protected, this clears (0, 2) and then (4, 2); protected cells at
  // the end leave an empty run, which is skipped.
  while (x < end) {
    while (x < end && cells[x].protected_) ++x;
    const uint32_t run = x;
    while (x < end && !cells[x].protected_) ++x;
    if (x > run) screen_clear_cells(screen, page, row, run, x - run);
  }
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
  // This must come before the blanking at the bottom, which for column 1 overwrites the wide cell
  // tested here.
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
  // With column 5 and a wide character starting at 4, cells 4 and 5 go, so no half remains.
  if (cells[column - 1].wide == Wide::wide) screen_clear_cells(screen, page, row, column - 1, 2);
}

void screen_clear_region(Screen& screen, Point top_left, std::optional<Point> bottom_right, bool protected_) {
  std::optional<Pin> start = page_list_pin(screen.pages, top_left);
  if (!start) return;
  std::optional<Pin> end =
      bottom_right ? page_list_pin(screen.pages, *bottom_right) : page_list_get_bottom_right(screen.pages, top_left.tag);
  if (!end) return;
  const bool background = std::bit_cast<uint64_t>(screen_blank_cell(screen)) != 0;
  RowIterator rows = row_iterator(*start, Direction::down, end);
  while (std::optional<Pin> pin = row_iterator_next(rows)) {
    Page& page = page_node_page(*pin->node);
    Row& row = page_row(page, pin->y);
    if (protected_) {
      if (!background && row.cleared) continue;
      screen_clear_unprotected_cells(screen, page, row, 0, page.size.cols);
      row.dirty = 1;
      continue;
    }
    // A cleared row holds only default blanks already.
    if (background || !row.cleared) {
      screen_clear_cells(screen, page, row, 0, page.size.cols);
      row.dirty = 1;
    }
    // Drops wrap and the other flags but keeps `cells`, which locates the row's storage. It has to
    // follow the clear, which still reads the old flags to release references.
    row = Row{.cells = row.cells, .dirty = row.dirty, .cleared = row.cleared};
  }
}

void screen_clear_prompt_rows(Screen& screen, Pin pin, TerminalFlags flags) {
  RowIterator rows = row_iterator(pin, Direction::down, std::nullopt);
  while (std::optional<Pin> row = row_iterator_next(rows)) {
    Page& page = page_node_page(*row->node);
    Row& cleared = page_row(page, row->y);
    const bool wraps = cleared.wrap;
    screen_clear_cells(screen, page, cleared, 0, page.size.cols);
    // With prompt_redraw set and rows whose wrap flags are 1, 1, 0, three rows are blanked and the
    // walk stops.
    if (flags.prompt_redraw != 0 && !wraps) break;
  }
}

Result<void> screen_scroll_clear(PageList& list) {
  uint32_t through = 0;
  bool found = false;
  for (uint16_t y = list.rows; y-- > 0;) {
    Pin pin = page_list_pin(list, Point{0, y, PointTag::active}).value();
    const Page& page = page_node_page(*pin.node);
    if (row_has_content(page, page_row(page, pin.y))) {
      through = y;
      found = true;
      break;
    }
  }
  if (!found) return {};
  // Each grown row pushes the active area down by one, so content down to row 4 takes five. A
  // failure midway keeps the rows already grown.
  for (uint32_t i = 0; i <= through; ++i) {
    if (Result<PageNode*> grown = page_list_grow(list); !grown) return fail(grown.error());
  }
  return {};
}

}  // namespace plinket::terminal
