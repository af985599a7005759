// Whether a cell lies in a normal or a rectangular selection.
#include "engine/runtime/selection_contains.h"

#include <gtest/gtest.h>

#include "engine/terminal/terminal_probe_test_util.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/selection_order.h"

namespace plinket::runtime {
namespace {

using terminal::PointTag;

// `value()` needs a point that exists on the screen, so the cases stay within the 10 by 5 grid.
terminal::Pin pin_at(terminal::Screen& screen, uint16_t x, uint32_t y) {
  return terminal::page_list_pin(screen.pages, terminal::Point{x, y, PointTag::screen}).value();
}

TEST(SelectionContains, NormalAndRectangularBounds) {
  terminal::TestTerminal t(10, 5);
  terminal::Screen& screen = *t.terminal.active;
  struct Case {
    bool rectangle;
    uint16_t x;
    uint32_t y;
    bool inside;
  };
  // From (4, 1) to (2, 3), given end first.
  const Case cases[] = {
      {false, 4, 1, true}, {false, 3, 1, false}, {false, 9, 1, true}, {false, 0, 2, true}, {false, 9, 2, true},
      {false, 2, 3, true}, {false, 3, 3, false}, {false, 5, 0, false}, {false, 0, 4, false},
      {true, 3, 2, true},  {true, 2, 1, true},   {true, 5, 2, false}, {true, 1, 3, false}, {true, 4, 3, true},
  };
  for (const Case& c : cases) {
    // The later corner goes first, so these cases also check that the corners get ordered: (3, 3)
    // is outside because the last row ends at column 2.
    terminal::Selection selection = terminal::selection_untracked(pin_at(screen, 2, 3), pin_at(screen, 4, 1), c.rectangle);
    // Rectangle cases use corners (2, 1) and (4, 3) instead, bounding each row to columns 2 to 4.
    // That puts (2, 1) inside, though a normal selection starting at (4, 1) would leave it out.
    if (c.rectangle) selection = terminal::selection_untracked(pin_at(screen, 2, 1), pin_at(screen, 4, 3), true);
    EXPECT_EQ(selection_contains(selection, screen, pin_at(screen, c.x, c.y)), c.inside)
        << (c.rectangle ? "rectangle " : "") << c.x << "," << c.y;
  }
  // On a single row, (6, 1) lies past the start column and must still fail on the end column,
  // while (3, 2) has a fitting column but the wrong row.
  terminal::Selection one_row = terminal::selection_untracked(pin_at(screen, 2, 1), pin_at(screen, 5, 1), false);
  EXPECT_TRUE(selection_contains(one_row, screen, pin_at(screen, 5, 1)));
  EXPECT_FALSE(selection_contains(one_row, screen, pin_at(screen, 6, 1)));
  EXPECT_FALSE(selection_contains(one_row, screen, pin_at(screen, 3, 2)));
}

}  // namespace
}  // namespace plinket::runtime
