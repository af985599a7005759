#include "engine/terminal/terminal_erase.h"

#include <algorithm>
#include <bit>

#include "engine/base/log.h"
#include "engine/terminal/page_list_iterator.h"
#include "engine/terminal/page_node.h"
#include "engine/terminal/screen_cells.h"
#include "engine/terminal/screen_cursor_reset_wrap.h"
#include "engine/terminal/terminal.h"

namespace plinket::terminal {
namespace {

// Blanks each maximal run of unprotected cells in [start, end).
void clear_unprotected(Screen& screen, Page& page, Row& row, uint32_t start, uint32_t end) {
  const Cell* cells = row_cells(page, row);
  uint32_t x = start;
  while (x < end) {
    while (x < end && cells[x].protected_) ++x;
    const uint32_t run = x;
    while (x < end && !cells[x].protected_) ++x;
    if (x > run) screen_clear_cells(screen, page, row, run, x - run);
  }
}

}  // namespace

std::string erase_line_mode_name(EraseLineMode mode) {
  switch (mode) {
    case EraseLineMode::right: return ".right";
    case EraseLineMode::left: return ".left";
    case EraseLineMode::complete: return ".complete";
    case EraseLineMode::right_unless_pending_wrap: return ".right_unless_pending_wrap";
  }
  return std::to_string(unsigned(mode));
}

void terminal_erase_line(Terminal& terminal, EraseLineMode mode, bool protected_) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  uint32_t start = 0;
  uint32_t end = terminal.cols;
  switch (mode) {
    case EraseLineMode::right:
      start = cursor.x;
      if (cursor.x > 0 && cursor.page_cell->wide == Wide::spacer_tail) start -= 1;
      screen_cursor_reset_wrap(screen);
      break;
    case EraseLineMode::left:
      end = cursor.x + 1u;
      if (cursor.page_cell->wide == Wide::wide) end += 1;
      end = std::min<uint32_t>(end, terminal.cols);
      break;
    case EraseLineMode::complete:
      screen_cursor_reset_wrap(screen);
      break;
    default:
      log_error("terminal", "unimplemented erase line mode: {}", erase_line_mode_name(mode));
      return;
  }
  cursor.pending_wrap = false;
  Row& row = *cursor.page_row;
  row.dirty = 1;
  Page& page = page_node_page(*screen_cursor_node(screen));
  if (screen.protected_mode != ProtectedMode::iso && !protected_) {
    screen_clear_cells(screen, page, row, start, end - start);
  } else {
    clear_unprotected(screen, page, row, start, end);
  }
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
      clear_unprotected(screen, page, row, 0, page.size.cols);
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

}  // namespace plinket::terminal
