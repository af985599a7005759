/*
 * Puts the two ends of a selection into order and derives its corners and the columns it covers in
 * a given row. Pins on different pages cannot be compared by their own row numbers, so both ends
 * are first turned into rows counted from the top of the page list. The order found from those
 * decides which end, or which mix of the two, each corner is built from. Nothing here changes the
 * selection or the screen.
 */
#include "engine/terminal/screen/selection_order.h"

#include <algorithm>

#include "engine/terminal/page/page_node.h"
#include "engine/terminal/screen/screen.h"

namespace plinket::terminal {

namespace {

struct ScreenCell {
  uint32_t x = 0;
  uint32_t y = 0;
};

// The end's row counted from the top of the list; (0, 0) when its page is
// gone or the count does not fit 32 bits.
ScreenCell screen_cell(const PageList& list, Pin pin) {
  // The sum is kept in 64 bits so that it cannot wrap before the range check. The pin's node is
  // only compared, not read, so an end whose page has left the list can still be ordered.
  uint64_t rows = 0;
  for (const PageNode* node = list.first; node != nullptr; node = node->next) {
    if (node == pin.node) {
      uint64_t y = rows + pin.y;
      if (y > UINT32_MAX) return {};
      return ScreenCell{pin.x, static_cast<uint32_t>(y)};
    }
    rows += page_node_rows(*node);
  }
  return {};
}

uint16_t last_column(const PageNode* node) {
  uint16_t cols = page_node_cols(*node);
  // Without the zero case, 0 - 1 would become column 65535.
  return cols == 0 ? 0 : cols - 1;
}

// The page and row of one end with the column of the other.
Pin corner(Pin row_of, Pin column_of) {
  return Pin{row_of.node, row_of.y, std::min(column_of.x, last_column(row_of.node)), row_of.garbage};
}

}  // namespace

SelectionOrder selection_order(const Selection& selection, const Screen& screen) {
  ScreenCell s = screen_cell(screen.pages, selection_start(selection));
  ScreenCell e = screen_cell(screen.pages, selection_end(selection));
  if (!selection.rectangle) {
    // Reading order: the row decides first and the column only within one row. A single cell
    // counts as forward.
    bool forward = s.y < e.y || (s.y == e.y && s.x <= e.x);
    return forward ? SelectionOrder::forward : SelectionOrder::reverse;
  }
  // These two tests also take blocks one column wide or one row high, so a mirrored order needs
  // both coordinates to differ. Row 5, column 3 to row 2, column 3 is reverse, not mirrored.
  if (e.y < s.y && e.x <= s.x) return SelectionOrder::reverse;
  if (e.y <= s.y && e.x < s.x) return SelectionOrder::reverse;
  if (e.y < s.y && e.x > s.x) return SelectionOrder::mirrored_reverse;
  if (e.y > s.y && s.x > e.x) return SelectionOrder::mirrored_forward;
  return SelectionOrder::forward;
}

Pin selection_top_left(const Selection& selection, const Screen& screen) {
  Pin start = selection_start(selection);
  Pin end = selection_end(selection);
  switch (selection_order(selection, screen)) {
    case SelectionOrder::forward: return start;
    case SelectionOrder::reverse: return end;
    // A block dragged from row 2, column 10 to row 5, column 3 has its top-left at row 2, column
    // 3, which is neither end.
    case SelectionOrder::mirrored_forward: return corner(start, end);
    case SelectionOrder::mirrored_reverse: return corner(end, start);
  }
  return start;
}

Pin selection_bottom_right(const Selection& selection, const Screen& screen) {
  Pin start = selection_start(selection);
  Pin end = selection_end(selection);
  switch (selection_order(selection, screen)) {
    case SelectionOrder::forward: return end;
    case SelectionOrder::reverse: return start;
    case SelectionOrder::mirrored_forward: return corner(end, start);
    case SelectionOrder::mirrored_reverse: return corner(start, end);
  }
  return end;
}

bool selection_equal(const Selection& a, const Selection& b) {
  auto same = [](Pin p, Pin q) { return p.node == q.node && p.y == q.y && p.x == q.x; };
  return same(selection_start(a), selection_start(b)) && same(selection_end(a), selection_end(b)) &&
         a.rectangle == b.rectangle;
}

std::optional<Selection> selection_row_span(bool rectangle, Pin top_left, Pin bottom_right, Pin row,
                                            uint16_t top_left_x, uint32_t top_left_y, uint16_t bottom_right_x,
                                            uint32_t bottom_right_y, uint32_t row_y) {
  if (row_y < top_left_y || row_y > bottom_right_y) return std::nullopt;
  uint16_t last = last_column(row.node);
  if (rectangle) {
    return selection_untracked(Pin{row.node, row.y, std::min(top_left_x, last)},
                               Pin{row.node, row.y, std::min(bottom_right_x, last)}, true);
  }
  // Only the first and last rows are cut short. From row 2, column 10 to row 5, column 3 on 80
  // columns, row 2 gives 10 to 79, row 3 gives 0 to 79 and row 5 gives 0 to 3.
  Pin start = row_y == top_left_y ? top_left : Pin{row.node, row.y, 0};
  Pin end = row_y == bottom_right_y ? bottom_right : Pin{row.node, row.y, last};
  return selection_untracked(start, end, false);
}

}  // namespace plinket::terminal
