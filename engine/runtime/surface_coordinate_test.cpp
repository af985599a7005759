/*
 * Checks the conversions between surface pixels, terminal pixels and grid cells on one fixed size
 * with uneven paddings, so that a mixed-up side or axis shows in the numbers. Further sizes cover
 * a partly fitting column, paddings wider than the screen and a missing cell size.
 */
#include "engine/runtime/surface_coordinate.h"

#include <gtest/gtest.h>

#include <cmath>

namespace plinket::runtime {
namespace {

// 80 x 24 cells of 10 x 20 with 4 px left, 6 right, 8 top, 2 bottom.
constexpr SurfaceSize kSize{.screen_width = 810,
                            .screen_height = 490,
                            .cell_width = 10,
                            .cell_height = 20,
                            .padding_top = 8,
                            .padding_bottom = 2,
                            .padding_right = 6,
                            .padding_left = 4};

TEST(SurfaceCoordinateTest, SurfacePixelsToCells) {
  struct Case {
    double x, y;
    uint16_t column, row;
  };
  // At x 13.9 the left padding leaves 9.9 pixels, still column 0, and 14 leaves exactly 10, column
  // 1. At 809 the quotient is 80, one past the last column, and is clamped to 79.
  const Case cases[] = {
      {4, 8, 0, 0},            // the first cell's corner
      {13.9, 27.9, 0, 0},      // still inside it
      {14, 28, 1, 1},          // the next one
      {0, 0, 0, 0},            // left and top padding
      {-50, -50, 0, 0},        // left of and above the surface
      {803.9, 487.9, 79, 23},  // the last cell
      {809, 489, 79, 23},      // right and bottom padding
      {5000, 5000, 79, 23},    // past the surface
      {NAN, NAN, 0, 0},
  };
  for (const Case& c : cases) {
    SurfaceCoordinate cell =
        coordinate_convert(surface_coordinate_surface(c.x, c.y), CoordinateSpace::grid, kSize);
    EXPECT_EQ(cell.space, CoordinateSpace::grid);
    EXPECT_EQ(cell.column, c.column) << c.x;
    EXPECT_EQ(cell.row, c.row) << c.y;
  }
}

TEST(SurfaceCoordinateTest, TerminalPixelsRemoveTheLeftAndTopPadding) {
  SurfaceCoordinate terminal =
      coordinate_convert(surface_coordinate_surface(2.5, 30), CoordinateSpace::terminal, kSize);
  EXPECT_EQ(terminal.space, CoordinateSpace::terminal);
  // 2.5 less the padding of 4: terminal pixels keep their sign and are not clamped.
  EXPECT_DOUBLE_EQ(terminal.x, -1.5);
  EXPECT_DOUBLE_EQ(terminal.y, 22);
  // From terminal pixels the padding must not be taken off twice: -1.5 is clamped to column 0, and
  // 22 pixels down in rows of 20 is row 1.
  SurfaceCoordinate cell = coordinate_convert(terminal, CoordinateSpace::grid, kSize);
  EXPECT_EQ(cell.column, 0);
  EXPECT_EQ(cell.row, 1);
}

TEST(SurfaceCoordinateTest, GridToPixelsIsTheCellsTopLeftCorner) {
  SurfaceCoordinate surface =
      coordinate_convert(surface_coordinate_grid(3, 2), CoordinateSpace::surface, kSize);
  // 3 cells of 10 plus 4 of padding, and below it 2 cells of 20 plus 8; terminal pixels leave the
  // paddings out.
  EXPECT_DOUBLE_EQ(surface.x, 34);
  EXPECT_DOUBLE_EQ(surface.y, 48);
  SurfaceCoordinate terminal =
      coordinate_convert(surface_coordinate_grid(3, 2), CoordinateSpace::terminal, kSize);
  EXPECT_DOUBLE_EQ(terminal.x, 30);
  EXPECT_DOUBLE_EQ(terminal.y, 40);
  SurfaceCoordinate same = coordinate_convert(surface_coordinate_grid(3, 2), CoordinateSpace::grid, kSize);
  EXPECT_EQ(same.column, 3);
  EXPECT_EQ(same.row, 2);
}

TEST(SurfaceCoordinateTest, CountsTruncateAndANoCellGridClampsToZero) {
  // 799 px between the paddings fit 79.9 cells of 10.
  SurfaceSize size = kSize;
  // One pixel less costs a whole column, as a partly visible cell does not count; the rows depend
  // on the height alone.
  size.screen_width = 809;
  EXPECT_EQ(surface_size_columns(size), 79);
  EXPECT_EQ(surface_size_rows(size), 24);

  // The paddings add up to 20 on a width of 5, so the room must stop at 0 rather than wrap; the
  // height of 5 holds no row of 20.
  SurfaceSize narrow{.screen_width = 5,
                     .screen_height = 5,
                     .cell_width = 10,
                     .cell_height = 20,
                     .padding_right = 10,
                     .padding_left = 10};
  EXPECT_EQ(surface_size_columns(narrow), 0);
  // By division alone x would be column 9, but a grid without columns has only 0 to offer.
  SurfaceCoordinate cell =
      coordinate_convert(surface_coordinate_surface(100, 100), CoordinateSpace::grid, narrow);
  EXPECT_EQ(cell.column, 0);
  EXPECT_EQ(cell.row, 0);

  // No cell size is given; a zero one has to be caught before the division, in the counts as well
  // as in the index.
  SurfaceSize no_cell{.screen_width = 100, .screen_height = 100};
  cell = coordinate_convert(surface_coordinate_surface(50, 50), CoordinateSpace::grid, no_cell);
  EXPECT_EQ(cell.column, 0);
  EXPECT_EQ(cell.row, 0);
}

}  // namespace
}  // namespace plinket::runtime
