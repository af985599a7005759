/*
 * Turns the selection's ordered corners and the pin into screen rows and columns, then compares
 * plain numbers, so the test works across pages and whichever end was given first.
 */
#include "engine/runtime/selection_contains.h"

#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {

namespace {

struct RowColumn {
  uint64_t row = 0;
  uint64_t column = 0;
};

// A pin whose page the list no longer reaches counts as the first cell.
RowColumn absolute(const terminal::Screen& screen, terminal::Pin pin) {
  std::optional<terminal::Point> point = terminal::page_list_point_from_pin(screen.pages, terminal::PointTag::screen, pin);
  if (!point) return {};
  return RowColumn{point->y, point->x};
}

}  // namespace

bool selection_contains(const terminal::Selection& selection, const terminal::Screen& screen, terminal::Pin pin) {
  const RowColumn tl = absolute(screen, terminal::selection_top_left(selection, screen));
  const RowColumn br = absolute(screen, terminal::selection_bottom_right(selection, screen));
  const RowColumn p = absolute(screen, pin);
  if (selection.rectangle) {
    return tl.row <= p.row && p.row <= br.row && tl.column <= p.column && p.column <= br.column;
  }
  // A one-row selection needs both column bounds at once; the first-row and last-row checks below
  // each apply just one. From (4, 1) to (2, 3), column 9 is inside on row 1 but column 3 is
  // outside on row 3.
  if (tl.row == br.row) return p.row == tl.row && tl.column <= p.column && p.column <= br.column;
  if (p.row == tl.row) return p.column >= tl.column;
  if (p.row == br.row) return p.column <= br.column;
  return tl.row < p.row && p.row < br.row;
}

}  // namespace plinket::runtime
