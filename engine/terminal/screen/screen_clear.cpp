#include "engine/terminal/screen/screen_clear.h"

#include <bit>
#include <cstdint>

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_cells.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {

namespace {

bool row_has_content(const Page& page, const Row& row) {
  if (row.cleared) return false;
  const Cell* cells = row_cells(page, row);
  for (uint32_t x = 0; x < page.size.cols; ++x) {
    const Cell& cell = cells[x];
    if (cell.content != 0 || !cell.has_codepoint() || cell.wide != Wide::narrow) return true;
  }
  return false;
}

}  // namespace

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
    row = Row{.cells = row.cells, .dirty = row.dirty, .cleared = row.cleared};
  }
}

void screen_clear_prompt_rows(Screen& screen, Pin pin, TerminalFlags flags) {
  RowIterator rows = row_iterator(pin, Direction::down, std::nullopt);
  while (std::optional<Pin> row = row_iterator_next(rows)) {
    Page& page = page_node_page(*row->node);
    screen_clear_cells(screen, page, page_row(page, row->y), 0, page.size.cols);
    if (flags.prompt_redraw != 0) break;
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
  for (uint32_t i = 0; i <= through; ++i) {
    if (Result<PageNode*> grown = page_list_grow(list); !grown) return fail(grown.error());
  }
  return {};
}

}  // namespace plinket::terminal
