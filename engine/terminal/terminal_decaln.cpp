/*
 * Fills the active screen with E by walking the cursor down the rows and writing full rows through
 * its cached row pointer. The reduced style is applied first, since that step can fail and return
 * early; only then are margins, origin mode and cells touched. The screen is cleared before the
 * fill, and the cursor ends in the top left corner.
 */
#include "engine/terminal/terminal_decaln.h"

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/style_set.h"
#include "engine/terminal/screen/screen_clear.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {
namespace {

void fill_cursor_row(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  Page& page = page_node_page(*screen_cursor_node(screen));
  Row& row = *cursor.page_row;
  Cell* cells = row_cells(page, row);
  const Cell e{.content = 'E', .style_id = cursor.style_id};
  for (uint32_t x = 0; x < terminal.cols; ++x) cells[x] = e;
  row.cleared = 0;
  row.dirty = 1;
  if (cursor.style_id != 0) {
    // One use is counted for each cell written, so 80 columns add 80 uses to the page's count;
    // style 0 takes none.
    for (uint32_t x = 0; x < terminal.cols; ++x) page_style_use(page, cursor.style_id);
    row.styled = 1;
  }
}

}  // namespace

Result<void> terminal_decaln(Terminal& terminal) {
  Screen& screen = *terminal.active;
  ScreenCursor& cursor = screen.cursor;
  const Style old = cursor.style;
  cursor.style = Style{.fg_color = old.fg_color, .bg_color = old.bg_color};
  if (Result<void> updated = screen_update_cursor_style(screen); !updated) {
    cursor.style = old;
    (void)screen_update_cursor_style(screen);
    return updated;
  }
  terminal.scroll_region = {.top = 0, .bottom = uint16_t(terminal.rows - 1u), .left = 0,
                            .right = uint16_t(terminal.cols - 1u)};
  terminal_refresh_plain_print(terminal);
  modes_set(terminal.modes, Mode::origin, false);
  cursor.pending_wrap = false;
  screen_cursor_absolute(screen, 0, 0);
  screen_clear_region(screen, Point{0, 0, PointTag::active}, std::nullopt, false);
  for (uint16_t y = 0; y < terminal.rows; ++y) {
    // The cursor already stands on row 0, so only later rows need a step: 24 rows take 23.
    if (y > 0) screen_cursor_down(screen, 1);
    fill_cursor_row(terminal);
  }
  cursor.pending_wrap = false;
  screen_cursor_absolute(screen, 0, 0);
  return {};
}

}  // namespace plinket::terminal
