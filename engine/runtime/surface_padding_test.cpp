/*
 * Runs the padding split over a table of screens, with cells 20 pixels wide and 40 high
 * throughout, and compares the four paddings written into the size. Each case starts from a fresh
 * size, so no result depends on the one before. The case's name is printed on a mismatch, since
 * one test covers the table.
 */
#include "engine/runtime/surface_padding.h"

#include <gtest/gtest.h>

namespace plinket::runtime {
namespace {

struct Case {
  const char* name;
  uint32_t screen_width, screen_height;
  SurfacePadding explicit_padding;
  PaddingBalance balance;
  SurfacePadding expected;
};

TEST(SurfacePaddingTest, BalancesTheLeftover) {
  // With explicit sides of 4 and 6, 990 of the 1000 pixels are left for cells, so 49 columns take
  // 980 and the remaining 20 become 10 and 10.
  const Case cases[] = {
      {"50x17 cells leave 20 px down", 1000, 700, {}, PaddingBalance::equal, {10, 10, 0, 0}},
      {"the same with true balance, under the cap", 1000, 700, {}, PaddingBalance::true_, {10, 10, 0, 0}},
      {"18 rows leave 30 px, true caps the top", 1000, 750, {}, PaddingBalance::true_, {10, 20, 0, 0}},
      {"equal splits it", 1000, 750, {}, PaddingBalance::equal, {15, 15, 0, 0}},
      {"explicit sides raise the cap", 1000, 750, {0, 0, 4, 6}, PaddingBalance::true_, {15, 15, 10, 10}},
      {"explicit padding only decides the count",
       1010,
       700,
       {0, 0, 10, 10},
       PaddingBalance::equal,
       {10, 10, 15, 15}},
      {"narrower than its padding: one column, no padding",
       30,
       700,
       {0, 0, 20, 20},
       PaddingBalance::equal,
       {10, 10, 5, 5}},
      {"narrower than one cell", 10, 700, {0, 0, 20, 20}, PaddingBalance::equal, {10, 10, 0, 0}},
  };
  for (const Case& c : cases) {
    SurfaceSize size{.screen_width = c.screen_width,
                     .screen_height = c.screen_height,
                     .cell_width = 20,
                     .cell_height = 40};
    balance_padding(size, c.explicit_padding, c.balance);
    EXPECT_EQ(size.padding_top, c.expected.top) << c.name;
    EXPECT_EQ(size.padding_bottom, c.expected.bottom) << c.name;
    EXPECT_EQ(size.padding_right, c.expected.right) << c.name;
    EXPECT_EQ(size.padding_left, c.expected.left) << c.name;
  }
}

}  // namespace
}  // namespace plinket::runtime
