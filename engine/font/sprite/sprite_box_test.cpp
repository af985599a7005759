/*
 * Checks box drawing from its tables to its pixels: line weights, dash measures and arc nodes are
 * compared as numbers, then an arc and the crossed diagonals are drawn and sampled at chosen
 * pixels.
 */
#include "engine/font/sprite/sprite_box.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

// Two bits a side, from the lowest: up, right, down, left. U+2543 has up 2, right 1, down 1, left
// 2, so 2 + 4 + 16 + 128 = 0x96.
TEST(SpriteBox, LineWeightsFollowTheNames) {
  const std::pair<uint32_t, uint8_t> cases[] = {
      {0x2500, 0x44}, {0x2503, 0x22}, {0x250E, 0x24}, {0x2543, 0x96}, {0x2556, 0x70},
      {0x256C, 0xFF}, {0x257D, 0x21}, {0x2552, 0x1C}, {0x2574, 0x40}, {0x257F, 0x12},
  };
  for (const auto& [code, weights] : cases) EXPECT_EQ(sprite_box_line_weights(code), weights) << std::hex << code;
  int lines = 0;
  for (uint32_t code = 0x2500; code < 0x2580; code++) lines += sprite_box_line_weights(code) != 0;
  // The other 19 of the 128 codes are 12 dashed glyphs, 4 arcs and 3 diagonals, which have no
  // weights.
  EXPECT_EQ(lines, 4 + 64 + 29 + 12);
  for (uint32_t code : {0x2504u, 0x254Fu, 0x256Du, 0x2573u, 0x24FFu, 0x2580u}) {
    EXPECT_EQ(sprite_box_line_weights(code), 0) << std::hex << code;
  }
}

// Triple and quadruple dashes have a gap of at least 4. Double dashes use their thickness, except
// the light vertical U+254E, whose gap is twice that.
TEST(SpriteBox, DashGaps) {
  struct Case {
    uint32_t code, t, count, thickness, gap;
  } cases[] = {
      {0x254C, 1, 2, 1, 1}, {0x254E, 1, 2, 1, 2}, {0x2504, 5, 3, 5, 5},
      {0x2504, 2, 3, 2, 4}, {0x2509, 1, 4, 2, 4}, {0x254F, 3, 2, 6, 6},
  };
  for (const Case& c : cases) {
    const BoxDash d = sprite_box_dash(c.code, c.t);
    EXPECT_EQ(d.count, c.count) << std::hex << c.code;
    EXPECT_EQ(d.thickness, c.thickness) << std::hex << c.code;
    EXPECT_EQ(d.gap, c.gap) << std::hex << c.code;
  }
  EXPECT_EQ(sprite_box_dash(0x2500, 1).count, 0u);
}

// With width 8, height 17 and thickness 1 the centre is (3.5, 8.5) and the radius 4, so the stem
// ends at 8.5 + 4 = 12.5 and the control points lie a quarter radius from the centre.
TEST(SpriteBox, ArcBendsOnTheLineCentres) {
  const auto n = sprite_arc_path(sprite_test_metrics(8, 17, 1), ArcCorner::down_right);
  EXPECT_EQ(n[0].kind, raster::PathNodeKind::move_to);
  EXPECT_EQ(n[0].p1.x, 3.5);
  EXPECT_EQ(n[0].p1.y, 17);
  EXPECT_EQ(n[1].p1.x, 3.5);
  EXPECT_EQ(n[1].p1.y, 12.5);
  EXPECT_EQ(n[2].kind, raster::PathNodeKind::curve_to);
  EXPECT_EQ(n[2].p1.y, 9.5);
  EXPECT_EQ(n[2].p2.x, 4.5);
  EXPECT_EQ(n[2].p3.x, 7.5);
  EXPECT_EQ(n[2].p3.y, 8.5);
  EXPECT_EQ(n[3].p1.x, 8);
  EXPECT_EQ(n[3].p1.y, 8.5);

  const auto up_left = sprite_arc_path(sprite_test_metrics(8, 17, 1), ArcCorner::up_left);
  EXPECT_EQ(up_left[0].p1.y, 0);
  EXPECT_EQ(up_left[1].p1.y, 4.5);
  // 3.5 − 4 passes the left edge, and the last line then comes back to 0.
  EXPECT_EQ(up_left[2].p3.x, -0.5);
  EXPECT_EQ(up_left[3].p1.x, 0);
}

TEST(SpriteBox, ArcMeetsTheStraightLinesAtTheEdges) {
  SpriteTestCanvas canvas(8, 17);
  ASSERT_TRUE(sprite_draw_box(0x256D, canvas.c, 8, 17, sprite_test_metrics(8, 17, 1)));
  EXPECT_EQ(canvas.at(3, 16), 255);  // the down stub in column 3, like U+2502
  EXPECT_EQ(canvas.at(7, 8), 255);   // the right stub in row 8, like U+2500
  EXPECT_EQ(canvas.at(0, 0), 0);
}

TEST(SpriteBox, DiagonalCrossingIsFullyCovered) {
  const FontMetrics m = sprite_test_metrics(18, 40, 3);
  SpriteTestCanvas canvas(18, 40);
  ASSERT_TRUE(sprite_draw_box(0x2573, canvas.c, 18, 40, m));
  // The four pixels around the centre of an 18 × 40 cell, where both strokes overlap.
  for (int64_t y = 19; y <= 20; y++) {
    for (int64_t x = 8; x <= 9; x++) EXPECT_EQ(canvas.at(x, y), 255) << x << "," << y;
  }
  // The strokes pass just outside the corners so that neighbours meet.
  EXPECT_GT(canvas.at(0, 0), 0);
  EXPECT_GT(canvas.at(17, 39), 0);
  EXPECT_GT(canvas.at(17, 0), 0);
}

}  // namespace
}  // namespace plinket::font
