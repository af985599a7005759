/*
 * Checks how two ends are ordered, which corners follow from that, when two selections are equal
 * and which part of a row one covers. Most selections are untracked ones made from pins on a blank
 * 80 by 24 screen, since positions alone matter and no text is needed. The harder cases use a
 * second page of another width, a page outside the list and pins changed after the selection was
 * made.
 */
#include "engine/terminal/screen/selection_order.h"

#include <gtest/gtest.h>

#include "engine/terminal/screen/screen_test_util.h"

namespace plinket::terminal {
namespace selection_order_test {

// The reference is bound to the screen inside s, so s has to stay declared before it. Positions
// are given row first, the other way round from Point.
struct SelectionScreen {
  TestScreen s{80, 24};
  Screen& screen = s.screen;

  Pin at(uint32_t y, uint16_t x) { return page_list_pin(screen.pages, Point{x, y, PointTag::screen}).value(); }
  Selection select(uint32_t sy, uint16_t sx, uint32_t ey, uint16_t ex, bool rectangle = false) {
    return selection_untracked(at(sy, sx), at(ey, ex), rectangle);
  }
  // Grows the list until it has a second page; returns the first row of it.
  uint32_t add_page() {
    while (screen.pages.first == screen.pages.last) EXPECT_TRUE(page_list_grow(screen.pages));
    // The row count of the first page is also the screen row, counted from 0, at which the second
    // page begins.
    return page_node_rows(*screen.pages.first);
  }
};

TEST(SelectionOrder, ByRowsAndColumns) {
  SelectionScreen f;
  struct Case {
    uint32_t sy;
    uint16_t sx;
    uint32_t ey;
    uint16_t ex;
    bool rectangle;
    SelectionOrder order;
  };
  // The cases include a single cell and blocks one row high or one column wide, where a coordinate
  // is equal and the order must come out plain rather than mirrored.
  const Case cases[] = {
      {3, 4, 3, 4, false, SelectionOrder::forward},          {3, 4, 3, 4, true, SelectionOrder::forward},
      {3, 10, 3, 3, false, SelectionOrder::reverse},         {2, 10, 5, 3, false, SelectionOrder::forward},
      {5, 3, 2, 10, false, SelectionOrder::reverse},         {2, 3, 5, 10, true, SelectionOrder::forward},
      {5, 10, 2, 3, true, SelectionOrder::reverse},          {3, 10, 3, 3, true, SelectionOrder::reverse},
      {5, 3, 2, 3, true, SelectionOrder::reverse},           {2, 10, 5, 3, true, SelectionOrder::mirrored_forward},
      {5, 3, 2, 10, true, SelectionOrder::mirrored_reverse},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(selection_order(f.select(c.sy, c.sx, c.ey, c.ex, c.rectangle), f.screen), c.order)
        << c.sy << "," << c.sx << " -> " << c.ey << "," << c.ex << (c.rectangle ? " rectangle" : "");
  }
}

TEST(SelectionOrder, CornersOfEveryOrder) {
  SelectionScreen f;
  Selection reverse = f.select(3, 10, 3, 3);
  EXPECT_EQ(selection_top_left(reverse, f.screen), f.at(3, 3));
  EXPECT_EQ(selection_bottom_right(reverse, f.screen), f.at(3, 10));
  // Both drags span the same block, rows 2 to 5 and columns 3 to 10, from opposite mirrored
  // corners, so they must give the same two results.
  for (Selection drag : {f.select(2, 10, 5, 3, true), f.select(5, 3, 2, 10, true)}) {
    EXPECT_EQ(selection_top_left(drag, f.screen), f.at(2, 3));
    EXPECT_EQ(selection_bottom_right(drag, f.screen), f.at(5, 10));
  }
}

TEST(SelectionOrder, MirroredCornerTakesTheGarbageFlagOfItsRowAndClampsToItsPage) {
  SelectionScreen f;
  uint32_t second = f.add_page();
  PageNode* narrow = f.screen.pages.last;
  // The ends sit on either side of the page boundary: the last row of the first page and the first
  // row of the second.
  Pin start = f.at(second - 1, 60);
  start.garbage = true;
  Pin end = f.at(second, 10);
  // Both pins are taken while the page is still 80 columns wide. Column 60 carried down to this
  // page is then cut to 39, while column 10 carried up to the first page stays as it is.
  narrow->page.size.cols = 40;
  Selection drag = selection_untracked(start, end, true);
  ASSERT_EQ(selection_order(drag, f.screen), SelectionOrder::mirrored_forward);
  EXPECT_EQ(selection_top_left(drag, f.screen), (Pin{start.node, start.y, 10, true}));
  EXPECT_EQ(selection_bottom_right(drag, f.screen), (Pin{narrow, end.y, 39, false}));
  // The width goes back to 80 so that the screen is torn down with the size its page had before.
  narrow->page.size.cols = 80;
}

TEST(SelectionOrder, AnEndOnAPageNotInTheListCountsAsTheFirstCell) {
  SelectionScreen f;
  PageNode gone;
  gone.page.size = {80, 10};
  // Row 5, column 7 must not count, because the page was never linked into the list. The end
  // orders as row 0, column 0: before column 2 of that row, above row 1, and equal to the first
  // cell, which gives forward.
  Pin lost{&gone, 5, 7};
  EXPECT_EQ(selection_order(selection_untracked(lost, f.at(0, 2), false), f.screen), SelectionOrder::forward);
  EXPECT_EQ(selection_order(selection_untracked(f.at(1, 0), lost, false), f.screen), SelectionOrder::reverse);
  EXPECT_EQ(selection_order(selection_untracked(f.at(0, 0), lost, false), f.screen), SelectionOrder::forward);
}

TEST(SelectionEqual, ComparesTheStoredEndsThroughTrackedPins) {
  SelectionScreen f;
  Pin a = f.at(2, 4);
  Pin b = f.at(6, 1);
  Pin tracked_a = a;
  Pin tracked_b = b;
  tracked_b.garbage = true;
  // These pins are plain locals that the page list knows nothing of; the selection just holds
  // their addresses. That is why the change to tracked_a further down shows without the selection
  // being touched.
  Selection tracked{.tracked = {&tracked_a, &tracked_b}, .tracking = SelectionTracking::tracked};
  EXPECT_TRUE(selection_equal(tracked, selection_untracked(a, b, false)));
  EXPECT_FALSE(selection_equal(tracked, selection_untracked(a, b, true)));
  EXPECT_FALSE(selection_equal(tracked, selection_untracked(b, a, false))) << "ends are not reordered";
  tracked_a.x = 5;
  EXPECT_FALSE(selection_equal(tracked, selection_untracked(a, b, false)));
}

TEST(SelectionRowSpan, CoversThePartOfEachRow) {
  SelectionScreen f;
  Pin top_left = f.at(2, 10);
  Pin bottom_right = f.at(5, 3);
  struct Case {
    bool rectangle;
    uint32_t row;
    std::optional<std::pair<uint16_t, uint16_t>> span;
  };
  // The block case yields columns 10 to 3 as they were passed in: the row span clamps columns but
  // does not swap them, so putting the corners in order is up to the caller.
  const Case cases[] = {
      {false, 1, std::nullopt},    {false, 2, std::pair{10, 79}}, {false, 3, std::pair{0, 79}},
      {false, 5, std::pair{0, 3}}, {false, 6, std::nullopt},      {true, 3, std::pair{10, 3}},
  };
  for (const Case& c : cases) {
    Pin row = f.at(c.row, 0);
    std::optional<Selection> span = selection_row_span(c.rectangle, top_left, bottom_right, row, 10, 2, 3, 5, c.row);
    ASSERT_EQ(span.has_value(), c.span.has_value()) << c.row;
    if (!span) continue;
    EXPECT_EQ(span->tracking, SelectionTracking::untracked);
    EXPECT_EQ(span->rectangle, c.rectangle);
    EXPECT_EQ(span->untracked.start, (Pin{row.node, row.y, c.span->first})) << c.row;
    EXPECT_EQ(span->untracked.end, (Pin{row.node, row.y, c.span->second})) << c.row;
  }
}

}  // namespace selection_order_test
}  // namespace plinket::terminal
