/*
 * Selects all text by scanning inward from both corners of the screen's rows: down from the top
 * left, then up from the bottom right. Each scan stops at its first cell that is not blank, so a
 * single character gives a selection whose start and end are the same cell.
 */
#include "engine/runtime/screen_select_all.h"

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_list_iterator.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

namespace {

bool cell_blank(const terminal::Pin& pin) {
  const terminal::Cell& cell = terminal::page_cell(terminal::page_node_page(*pin.node), pin.y, pin.x);
  // Checked before codepoint() is read, since a cell without one may hold only a background.
  if (!cell.has_codepoint()) return true;
  const uint32_t cp = cell.codepoint();
  return cp == 0 || cp == '\t' || cp == ' ';
}

std::optional<terminal::Pin> first_text(terminal::Pin from, terminal::Direction direction) {
  // No limit is given, so a screen without text is walked to its far end before the answer is
  // none.
  terminal::CellIterator cells = terminal::cell_iterator(from, direction, std::nullopt);
  while (std::optional<terminal::Pin> pin = terminal::cell_iterator_next(cells)) {
    if (!cell_blank(*pin)) return pin;
  }
  return std::nullopt;
}

}  // namespace

std::optional<terminal::Selection> screen_select_all(terminal::Screen& screen) {
  const terminal::PageList& pages = screen.pages;
  std::optional<terminal::Pin> start =
      first_text(terminal::page_list_get_top_left(pages, terminal::PointTag::screen), terminal::Direction::down);
  if (!start) return std::nullopt;
  std::optional<terminal::Pin> last = terminal::page_list_get_bottom_right(pages, terminal::PointTag::screen);
  if (!last) return std::nullopt;
  std::optional<terminal::Pin> end = first_text(*last, terminal::Direction::up);
  if (!end) return std::nullopt;
  return terminal::selection_untracked(*start, *end, false);
}

}  // namespace plinket::runtime
