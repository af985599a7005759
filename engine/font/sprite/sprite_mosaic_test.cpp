/*
 * Tests the first half of the legacy computing symbols, from the arithmetic that decodes a code to
 * the coverage it leaves. Exact shapes are compared as pictures with rectangles or strokes drawn
 * separately, and anti-aliased polygons are probed at pixels well away from their slants. Blank
 * and inverted blocks are also rendered to glyphs, because their bounds depend on the clip as well
 * as on the coverage. One case forces an allocation failure to check that the error comes back
 * with the canvas still empty.
 */
#include "engine/font/sprite/sprite_mosaic.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

TEST(SpriteMosaic, SextantCodesSkipTheHalfBlocks) {
  // The pairs straddle both jumps, 20 to 22 and 41 to 43, and include the first and last code. The
  // skipped 21 and 42 would be the left and right half blocks.
  const std::pair<uint32_t, uint8_t> cases[] = {{0x1FB00, 1},  {0x1FB13, 20}, {0x1FB14, 22},
                                                {0x1FB27, 41}, {0x1FB28, 43}, {0x1FB3B, 62}};
  for (const auto& [code, pattern] : cases) EXPECT_EQ(sprite_sextant_pattern(code), pattern) << std::hex << code;
}

TEST(SpriteMosaic, SextantRowsFollowTheBandRule) {
  // U+1FB00, U+1FB03 and U+1FB0F are the upper, middle and lower left sextants.
  struct Case {
    uint32_t h;
    int64_t rows[3][2];
  };
  // Ten rows do not divide by three: the bounds 3.33 and 6.67 round to 3 and 7, so the middle band
  // gets the spare row. Nine rows split evenly.
  for (const Case& k : {Case{10, {{0, 3}, {3, 7}, {7, 10}}}, Case{9, {{0, 3}, {3, 6}, {6, 9}}}}) {
    const uint32_t codes[3] = {0x1FB00, 0x1FB03, 0x1FB0F};
    for (int band = 0; band < 3; band++) {
      SpriteTestCanvas canvas(10, k.h);
      ASSERT_TRUE(sprite_draw_sextant(codes[band], canvas.c, 10, k.h, sprite_test_metrics(10, k.h)));
      EXPECT_EQ(canvas.picture(), sprite_rects_picture(10, k.h, {{0, 5, k.rows[band][0], k.rows[band][1]}}))
          << k.h << " " << band;
    }
  }
}

TEST(SpriteMosaic, SmoothMosaicsFillTheirMaskPolygon) {
  // A pixel that must be covered and one that must stay clear, in 12 × 24.
  struct Case {
    uint32_t code;
    int inside[2], outside[2];
  };
  const Case cases[] = {
      {0x1FB3C, {0, 23}, {11, 23}},  // P2 P3 P4: lower left corner to the bottom midpoint
      {0x1FB41, {11, 23}, {0, 0}},   // P1 P3 P5 P8 P9: all but the upper left corner
      {0x1FB47, {11, 23}, {0, 23}},  // P4 P5 P6
      {0x1FB4C, {11, 23}, {11, 0}},  // P0 P3 P5 P7 P9
      {0x1FB57, {0, 0}, {11, 0}},    // P0 P1 P9
      {0x1FB62, {11, 0}, {0, 0}},    // P7 P8 P9
      {0x1FB67, {11, 0}, {0, 23}},   // P0 P1 P6 P8
  };
  // The inside pixel must be fully covered and the outside one untouched, so a wrong corner in a
  // mask shows up without comparing edge coverage.
  for (const Case& k : cases) {
    SpriteTestCanvas canvas(12, 24);
    ASSERT_TRUE(sprite_draw_smooth_mosaic(k.code, canvas.c, 12, 24, sprite_test_metrics(12, 24)));
    EXPECT_EQ(canvas.at(k.inside[0], k.inside[1]), 255) << std::hex << k.code;
    EXPECT_EQ(canvas.at(k.outside[0], k.outside[1]), 0) << std::hex << k.code;
  }
}

TEST(SpriteMosaic, BlankAndInvertedBlocksKeepToTheCell) {
  const FontMetrics m = sprite_test_metrics(10, 20);
  SpriteTestCanvas blank(10, 20);
  ASSERT_TRUE(sprite_draw_legacy_block(0x1FB93, blank.c, 10, 20, m));
  EXPECT_EQ(blank.nonzero(), 0u);
  SpriteGlyph empty = sprite_render(c_allocator(), sprite_draw_legacy_block, 0x1FB93, 1, m).value();
  // The product is zero if either dimension is, so the test does not fix how an empty glyph is
  // reported.
  EXPECT_EQ(empty.width * empty.height, 0u);
  sprite_glyph_deinit(empty, c_allocator());

  SpriteTestCanvas three_quarters(10, 20);
  ASSERT_TRUE(sprite_draw_triangular_block(0x1FB68, three_quarters.c, 10, 20, m));
  // The clip has to equal the padding, which confines the inverted surface to the cell.
  EXPECT_EQ(three_quarters.c.clip_left, three_quarters.c.padding_x);
  EXPECT_EQ(three_quarters.c.clip_top, three_quarters.c.padding_y);
  EXPECT_EQ(three_quarters.at(9, 0), 255);
  // The missing quarter is the left one, so the middle of the left edge is clear while the upper
  // right corner is solid.
  EXPECT_EQ(three_quarters.at(0, 10), 0);
  SpriteGlyph g = sprite_render(c_allocator(), sprite_draw_triangular_block, 0x1FB68, 1, m).value();
  EXPECT_EQ(g.width, 10u);
  EXPECT_EQ(g.height, 20u);
  EXPECT_EQ(g.offset_x, 0);
  // `offset_y` is 20 for a glyph filling the 20-row cell, so it measures from the cell's bottom up
  // to the glyph's top.
  EXPECT_EQ(g.offset_y, 20);
  sprite_glyph_deinit(g, c_allocator());

  SpriteTestCanvas failed(10, 20);
  // Makes the next allocation fail, which hits the fill that comes before the inversion.
  failed.counting.fail_index = failed.counting.allocations;
  EXPECT_EQ(sprite_draw_triangular_block(0x1FB68, failed.c, 10, 20, m).error(), Error::OutOfMemory);
  EXPECT_EQ(failed.nonzero(), 0u);  // not inverted
}

TEST(SpriteMosaic, HatchLinesSweepTheCell) {
  struct Case {
    const char* what;
    uint32_t w, t;
    std::vector<double> x0;
  };
  // Width 10 and thickness 1 give five periods of 2 pixels, hence eleven starts. Width 3 holds no
  // period of 4, which leaves the single start 0, and zero thickness leaves no strokes at all.
  const Case cases[] = {
      {"five each side", 10, 1, {-10, -8, -6, -4, -2, 0, 2, 4, 6, 8, 10}},
      {"narrower than two lines: one corner to corner", 3, 2, {0}},
      {"zero thickness: nothing", 10, 0, {}},
  };
  for (const Case& k : cases) {
    const FontMetrics m = sprite_test_metrics(k.w, 20, k.t);
    SpriteTestCanvas got(k.w, 20), want(k.w, 20);
    ASSERT_TRUE(sprite_draw_hatch(0x1FB98, got.c, k.w, 20, m)) << k.what;
    for (double x0 : k.x0) ASSERT_TRUE(sprite_stroke_polyline(want.c, {{x0, 0}, {x0 + k.w, 20}}, k.t));
    EXPECT_EQ(got.picture(), want.picture()) << k.what;
    // Holds for the zero-thickness case too, since the clip is set before that early return.
    EXPECT_EQ(got.c.clip_left, got.c.padding_x) << k.what;
  }
}

}  // namespace
}  // namespace plinket::font
