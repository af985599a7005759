/*
 * Checks the shared drawing primitives pixel by pixel on small test canvases. Lines, dashes and
 * fractional fills are compared as whole pictures with ones built from expected rectangles,
 * whereas the circle and the diamond are only probed at chosen pixels, as their slanted or curved
 * edges give partial alpha. The outline stroke tests also build paths with an allocator of their
 * own, apart from the canvas's, so that a failure can be injected into the stroke alone.
 */
#include "engine/font/sprite/sprite_primitives.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

using enum LineWeight;

// One row of the line table. The rectangles are given as x0, x1, y0, y1 in cell coordinates with
// exclusive ends, and those of one case may overlap. The text in `what` is printed when the
// pictures differ.
struct LinesCase {
  const char* what;
  uint32_t w, h, t;
  uint8_t weights;
  std::initializer_list<SpriteRect> rects;
};

// At 10 × 20, t = 2: ht 9, hb 11, Ht 8, Hb 12, dt 7, db 13; vl 4, vr 6,
// Vl 3, Vr 7, dl 2, dr 8.
TEST(SpriteDrawLines, JoinsAsTheWeightsSay) {
  const LinesCase cases[] = {
      {"light vertical", 10, 20, 2, sprite_line_weights(light, none, light, none), {{4, 6, 0, 20}}},
      {"a lone up stroke reaches the light bottom", 10, 20, 2, sprite_line_weights(light, none, none, none),
       {{4, 6, 0, 11}}},
      {"T pointing up", 10, 20, 2, sprite_line_weights(light, light, none, light), {{4, 6, 0, 9}, {0, 10, 9, 11}}},
      {"heavy horizontal through a light vertical", 10, 20, 2, sprite_line_weights(light, heavy, light, heavy),
       {{4, 6, 0, 20}, {0, 10, 8, 12}}},
      {"light up into a heavy right", 10, 20, 2, sprite_line_weights(light, heavy, none, none),
       {{4, 6, 0, 12}, {4, 10, 8, 12}}},
      {"double down and right", 10, 20, 2, sprite_line_weights(none, double_, double_, none),
       {{2, 10, 7, 9}, {6, 10, 11, 13}, {2, 4, 7, 20}, {6, 8, 11, 20}}},
      {"double cross", 10, 20, 2, sprite_line_weights(double_, double_, double_, double_),
       {{2, 4, 0, 9}, {6, 8, 0, 9}, {6, 10, 7, 9}, {6, 10, 11, 13}, {2, 4, 11, 20}, {6, 8, 11, 20},
        {0, 4, 7, 9}, {0, 4, 11, 13}}},
      {"a thickness past half the cell saturates at 0", 4, 4, 3, sprite_line_weights(none, heavy, none, heavy),
       {{0, 4, 0, 6}}},
      {"double vertical saturates too", 4, 4, 3, sprite_line_weights(double_, none, double_, none),
       {{0, 0, 0, 4}, {3, 6, 0, 4}}},
  };
  for (const LinesCase& c : cases) {
    SpriteTestCanvas canvas(c.w, c.h);
    sprite_draw_lines(sprite_test_metrics(c.w, c.h, c.t), canvas.c, c.weights);
    EXPECT_EQ(canvas.picture(), sprite_rects_picture(c.w, c.h, c.rects)) << c.what;
  }
}

// Three dashes and three gaps need at least 6 columns, so a width of 5 gives a solid line and 6
// gives dashes and gaps of 1. At 10 the gap is 1, leaving 7 columns for three dashes; the odd one
// goes to the first, hence widths 3, 2 and 2.
TEST(SpriteDrawDash, SpacesDashesAndFallsBackToALine) {
  struct Case {
    uint32_t w, count, gap;
    std::initializer_list<SpriteRect> rects;
  } cases[] = {
      {5, 3, 4, {{0, 5, 4, 5}}},
      {6, 3, 4, {{0, 1, 4, 5}, {2, 3, 4, 5}, {4, 5, 4, 5}}},
      {10, 3, 4, {{0, 3, 4, 5}, {4, 6, 4, 5}, {7, 9, 4, 5}}},
  };
  for (const Case& c : cases) {
    SpriteTestCanvas canvas(c.w, 10);
    sprite_draw_dash_horizontal(sprite_test_metrics(c.w, 10, 1), canvas.c, c.count, 1, c.gap);
    EXPECT_EQ(canvas.picture(), sprite_rects_picture(c.w, 10, c.rects)) << c.w;
  }
  // Vertical dashes start at the top edge; h = 10, n = 2, gap min(4, 2) = 2.
  SpriteTestCanvas vertical(6, 10);
  sprite_draw_dash_vertical_2(sprite_test_metrics(6, 10, 1), vertical.c, 2, 4);
  EXPECT_EQ(vertical.picture(), sprite_rects_picture(6, 10, {{2, 4, 0, 3}, {2, 4, 5, 8}}));
  SpriteTestCanvas none_wide(6, 10);
  // A thickness of 0 must leave the canvas blank.
  sprite_draw_dash_vertical_4(sprite_test_metrics(6, 10, 1), none_wide.c, 0, 4);
  EXPECT_EQ(none_wide.nonzero(), 0u);
}

TEST(SpriteFillFraction, RoundsNearAndFarEdgesApart) {
  SpriteTestCanvas canvas(9, 4);
  // Codes 4 and 6 are 1/8 and 1/4, which on 9 columns are 1.125 and 2.25 and land on columns 1 and
  // 2. Codes 0 and 23 are 0 and 1, the full height.
  sprite_fill_fraction(9, 4, canvas.c, 4, 6, 0, 23);
  EXPECT_EQ(canvas.picture(), sprite_rects_picture(9, 4, {{1, 2, 0, 4}}));
}

TEST(SpriteFillChecker, EightBandsOfTwoRowsAndFourColumns) {
  SpriteTestCanvas canvas(8, 16);
  sprite_fill_checker(8, 16, canvas.c, false);
  // Half of the 8 × 16 = 128 pixels, in squares of 2 × 2.
  EXPECT_EQ(canvas.nonzero(), 64u);
  for (int64_t y = 0; y < 16; y++) {
    for (int64_t x = 0; x < 8; x++) ASSERT_EQ(canvas.at(x, y), ((x / 2 + y / 2) % 2 == 0) ? 255 : 0) << x << "," << y;
  }
  SpriteTestCanvas wide(16, 2);
  // 2 / 16 × 4 is half a band, which is cut to none, so a very flat cell stays blank.
  sprite_fill_checker(16, 2, wide.c, false);
  EXPECT_EQ(wide.nonzero(), 0u);
}

TEST(SpriteCircleEdge, KeepsOnlyTheHalfInsideTheCell) {
  SpriteTestCanvas canvas(10, 20);
  sprite_draw_circle_left_edge(sprite_test_metrics(10, 20, 1), canvas.c);
  // Clip margins equal to the paddings show that the part left of the cell will be kept out of the
  // glyph.
  EXPECT_EQ(canvas.c.clip_left, canvas.c.padding_x);
  EXPECT_EQ(canvas.c.clip_top, canvas.c.padding_y);
  EXPECT_GT(canvas.at(0, 10 - 5), 0);  // the arc crosses the edge at radius 4.5
  // This pixel lies well inside the radius, so it stays 0 only if the circle is stroked and not
  // filled.
  EXPECT_EQ(canvas.at(2, 10), 0);
}

TEST(SpriteDiamond, JoinsTheEdgeMidpoints) {
  SpriteTestCanvas canvas(10, 20);
  sprite_draw_diamond(sprite_test_metrics(10, 20, 2), canvas.c);
  // The top and bottom vertices sit at x = 5, between columns 4 and 5, so the stroke has to touch
  // both.
  for (auto [x, y] : {std::pair{4, 0}, {5, 0}, {0, 9}, {9, 10}, {4, 19}, {5, 19}}) {
    EXPECT_GT(canvas.at(x, y), 0) << x << "," << y;
  }
  // The centre and the corner must be blank: the diamond is an outline and doesn't reach the
  // cell's corners.
  EXPECT_EQ(canvas.at(5, 10), 0);
  EXPECT_EQ(canvas.at(0, 0), 0);
}

// Starts one sub-path at the first point and joins the rest with lines. The caller must free the
// returned path with the same allocator.
raster::Path outline_path(FailingAllocator& a, std::initializer_list<raster::Point> points, bool closed) {
  raster::Path path;
  bool first = true;
  for (raster::Point p : points) {
    EXPECT_TRUE(first ? raster::path_move_to(path, a.allocator(), p.x, p.y)
                      : raster::path_line_to(path, a.allocator(), p.x, p.y));
    first = false;
  }
  if (closed) {
    EXPECT_TRUE(raster::path_close(path, a.allocator()));
  }
  return path;
}

TEST(SpriteStrokeOutline, StaysInsideTheOutlineEitherWayRound) {
  // A 10 × 10 square on a 12 × 12 cell (paddings 3), stroked 2 wide.
  std::string pictures[2];
  // Path points are surface coordinates, so with paddings of 3 the point (3, 3) is the cell's
  // origin. Moved inward by 1 and stroked 2 wide, each side covers the 2 pixels just inside the
  // square. The second pass lists the corners in the opposite order, which flips the turns and
  // must not move the stroke outward.
  for (int reversed = 0; reversed < 2; reversed++) {
    SpriteTestCanvas canvas(12, 12);
    FailingAllocator a;
    raster::Path path = reversed ? outline_path(a, {{3, 3}, {3, 13}, {13, 13}, {13, 3}}, true)
                                 : outline_path(a, {{3, 3}, {13, 3}, {13, 13}, {3, 13}}, true);
    ASSERT_TRUE(sprite_stroke_outline(canvas.c, path, sprite_stroke_options(2)));
    raster::path_deinit(path, a.allocator());
    pictures[reversed] = canvas.picture();
    EXPECT_EQ(canvas.picture(), sprite_rects_picture(12, 12, {{0, 10, 0, 2}, {0, 10, 8, 10}, {0, 2, 0, 10},
                                                              {8, 10, 0, 10}}))
        << reversed;
  }
  EXPECT_EQ(pictures[0], pictures[1]);
}

TEST(SpriteStrokeOutline, OpenRunsMoveToOneSide) {
  SpriteTestCanvas canvas(12, 12);
  FailingAllocator a;
  // Surface row 8 is cell row 5. A single run has no turn, and the offset then goes towards larger
  // y for a line running right: the line moves to 9 and its stroke covers cell rows 5 to 7.
  raster::Path path = outline_path(a, {{3, 8}, {13, 8}}, false);
  ASSERT_TRUE(sprite_stroke_outline(canvas.c, path, sprite_stroke_options(2)));
  EXPECT_EQ(canvas.picture(), sprite_rects_picture(12, 12, {{0, 10, 5, 7}}));

  // Makes the canvas allocator's next request fail. The live byte count must come back to its
  // earlier value, which shows that the failed stroke released what it had taken.
  canvas.counting.fail_index = canvas.counting.allocations;
  const size_t live = canvas.counting.live_bytes;
  EXPECT_EQ(sprite_stroke_outline(canvas.c, path, sprite_stroke_options(2)).error(), Error::OutOfMemory);
  EXPECT_EQ(canvas.counting.live_bytes, live);
  raster::path_deinit(path, a.allocator());
}

}  // namespace
}  // namespace plinket::font
