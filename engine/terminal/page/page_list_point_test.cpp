/*
 * Checks the conversions between points and pins, and the pin moves and comparisons, at the places
 * where an area, a page or a row ends. The lists are grown until the border in question exists.
 * Many expected pins are given by screen row through pin_at, which keeps them independent of how
 * the rows are split into pages.
 */
#include "engine/terminal/page/page_list.h"

#include <gtest/gtest.h>

#include "engine/terminal/page/page_list_test_util.h"
#include "engine/terminal/page/page_list_viewport.h"

namespace plinket::terminal {
namespace page_list_point_test {

void scroll_to_row(PageList& list, uint64_t row) {
  page_list_scroll(list, PageListScroll{.kind = ScrollKind::row, .row = row});
}

TEST(PagePoints, ColumnsAndRowsAtTheEdges) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.grow(100);
  EXPECT_EQ(page_list_pin(list, Point{80, 0, PointTag::active}), std::nullopt);
  // 24 + 100 rows put the active area at screen rows 100 to 123.
  EXPECT_EQ(page_list_pin(list, Point{79, 0, PointTag::active}), (Pin{list.first, 100, 79}));

  scroll_to_row(list, 50);
  EXPECT_EQ(page_list_pin(list, Point{0, 23, PointTag::viewport}), pin_at(list, PointTag::screen, 73));
  // The viewport shows rows 50 to 73. Row 74 lies below it but is still in the list, so the point
  // resolves.
  EXPECT_EQ(page_list_pin(list, Point{0, 24, PointTag::viewport}), pin_at(list, PointTag::screen, 74));
  EXPECT_EQ(page_list_get_bottom_right(list, PointTag::viewport), pin_at(list, PointTag::screen, 73, 79));

  page_list_scroll(list, PageListScroll{.kind = ScrollKind::active});
  EXPECT_EQ(page_list_pin(list, Point{0, 23, PointTag::viewport}), pin_at(list, PointTag::screen, 123));
  // Here the same point would be row 100 + 24 = 124, past the last row of the list.
  EXPECT_EQ(page_list_pin(list, Point{0, 24, PointTag::viewport}), std::nullopt);

  Pin history_row = pin_at(list, PointTag::screen, 50, 7);
  EXPECT_EQ(page_list_point_from_pin(list, PointTag::active, history_row), std::nullopt);
  EXPECT_EQ(page_list_point_from_pin(list, PointTag::screen, history_row), (Point{7, 50, PointTag::screen}));
  // A history point is counted like a screen point, even in the active area.
  EXPECT_EQ(page_list_point_from_pin(list, PointTag::history, pin_at(list, PointTag::screen, 110))->y, 110u);
}

TEST(PagePoints, HistoryBottomRight) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  // All 24 rows of a new list are active, which leaves no history.
  EXPECT_EQ(page_list_get_bottom_right(list, PointTag::history), std::nullopt);
  f.fill_last_page();
  f.grow(24);  // the active area is the whole second page
  // The active area starts at row 0 of its page, so the history ends on the page before.
  EXPECT_EQ(page_list_get_bottom_right(list, PointTag::history), (Pin{list.first, 591, 79}));
  f.grow(1);
  // With 25 rows in the last page the active area starts at its row 1, and row 0 has become
  // history.
  EXPECT_EQ(page_list_get_bottom_right(list, PointTag::history), (Pin{list.last, 0, 79}));
}

TEST(PinMoves, AcrossPagesClampingTheColumn) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.fill_last_page();
  f.grow(10);
  PageNode* first = list.first;
  PageNode* second = list.last;
  second->page.size.cols = 40;  // a narrower page

  struct Case {
    Pin from;
    int64_t n;  // negative is up
    // Cases that give only a pin expect the default kind and a default leftover.
    PinMove expected;
  };
  // The list has 592 + 10 = 602 rows. From row 590, 100 down reaches row 601 after 11 and leaves
  // 89; from row 595, 1000 up leaves 1000 - 595 = 405. Column 60 becomes 39 on the narrow page,
  // while column 20 fits both pages and stays.
  const Case cases[] = {
      {{first, 590, 60}, 1, {{first, 591, 60}}},
      {{first, 590, 60}, 5, {{second, 3, 39}}},
      {{first, 590, 60}, 100, {{second, 9, 39}, PinMoveKind::overflow, 89}},
      {{second, 3, 20}, -3, {{second, 0, 20}}},
      {{second, 3, 20}, -5, {{first, 590, 20}}},
      {{second, 3, 20}, -1000, {{first, 0, 20}, PinMoveKind::overflow, 405}},
  };
  for (const Case& c : cases) {
    PinMove move = c.n >= 0 ? pin_down_overflow(c.from, static_cast<uint64_t>(c.n))
                            : pin_up_overflow(c.from, static_cast<uint64_t>(-c.n));
    EXPECT_EQ(move.pin, c.expected.pin) << c.n;
    EXPECT_EQ(move.kind, c.expected.kind) << c.n;
    EXPECT_EQ(move.leftover, c.expected.leftover) << c.n;
  }
}

TEST(PinRightWrap, NextCellInReadingOrder) {
  TestPageList f({.cols = 20, .rows = 4});
  PageList& list = f.list;
  while (list.first == list.last) ASSERT_TRUE(page_list_grow(list));
  PageNode* first = list.first;
  uint16_t last_row = static_cast<uint16_t>(page_node_rows(*first) - 1);
  EXPECT_EQ(pin_right_wrap({first, 0, 3}), (Pin{first, 0, 4}));
  EXPECT_EQ(pin_right_wrap({first, 0, 19}), (Pin{first, 1, 0}));
  EXPECT_EQ(pin_right_wrap({first, last_row, 19}), (Pin{list.last, 0, 0}));
  // The last cell of the list has no next one.
  EXPECT_EQ(pin_right_wrap({list.last, static_cast<uint16_t>(page_node_rows(*list.last) - 1), 19}), std::nullopt);
}

TEST(PinBetween, BothEndsIncludedToTheColumn) {
  TestPageList f({.cols = 80, .rows = 24});
  PageList& list = f.list;
  f.add_pages(2);
  PageNode* a = list.first;
  PageNode* b = a->next;
  PageNode* c = list.last;
  struct Case {
    Pin pin, top, bottom;
    bool between;
  };
  // Columns matter on the first and last row only: {a, 5, 0} is between although its column is
  // below 5, while {a, 8, 11} is one past the end. Page order comes before row numbers, so row 0
  // of b lies between row 500 of a and row 0 of c.
  const Case cases[] = {
      {{a, 8, 11}, {a, 2, 5}, {a, 8, 10}, false}, {{a, 8, 10}, {a, 2, 5}, {a, 8, 10}, true},
      {{a, 2, 4}, {a, 2, 5}, {a, 8, 10}, false},  {{a, 5, 0}, {a, 2, 5}, {a, 8, 10}, true},
      {{b, 0, 0}, {a, 2, 5}, {a, 8, 10}, false},  {{b, 0, 0}, {a, 500, 0}, {c, 0, 0}, true},
      {{c, 0, 1}, {a, 500, 0}, {c, 0, 0}, false}, {{a, 10, 0}, {b, 0, 0}, {c, 0, 0}, false},
  };
  for (const Case& t : cases) {
    EXPECT_EQ(pin_is_between(t.pin, t.top, t.bottom), t.between) << t.pin.y << "," << t.pin.x;
  }
}

}  // namespace page_list_point_test
}  // namespace plinket::terminal
