/*
 * Checks half-cell diagonals, an inverted diamond, centred quarter blocks and disc pieces, either
 * by comparing whole pictures or by probing single pixels. Expected pictures are drawn on a fresh
 * canvas from plain strokes or rectangles, so a case states its geometry in cell coordinates.
 * Where placement matters the same function is also rendered to a glyph, whose size and offsets
 * are checked before it is released.
 */
#include "engine/font/sprite/sprite_legacy_diagonal.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

std::string legacy_picture(uint32_t code, uint32_t w, uint32_t h) {
  return sprite_draw_picture(sprite_draw_legacy_diagonal, code, w, h);
}

std::string strokes_picture(uint32_t w, uint32_t h, std::initializer_list<std::pair<raster::Point, raster::Point>> s) {
  SpriteTestCanvas canvas(w, h);
  // EXPECT rather than ASSERT, because a fatal assertion can only be used in a function returning
  // void.
  for (const auto& [a, b] : s) EXPECT_TRUE(sprite_stroke_polyline(canvas.c, {a, b}, 1));
  return canvas.picture();
}

TEST(SpriteLegacyDiagonal, SegmentsJoinTheRoundedUpMidpoints) {
  // Half of 9 is 4.5 and half of 19 is 9.5, so the midpoints must land on 5 and 10.
  EXPECT_EQ(legacy_picture(0x1FBA0, 9, 19), strokes_picture(9, 19, {{{5, 0}, {0, 10}}}));
  EXPECT_EQ(legacy_picture(0x1FBA3, 9, 19), strokes_picture(9, 19, {{{5, 19}, {9, 10}}}));
  EXPECT_EQ(legacy_picture(0x1FBD8, 10, 20), strokes_picture(10, 20, {{{0, 0}, {5, 10}}, {{5, 10}, {10, 0}}}));

  // Four edge segments gathered on one canvas must equal the single diamond code.
  SpriteTestCanvas four(9, 19);
  for (uint32_t code = 0x1FBA0; code <= 0x1FBA3; code++) {
    ASSERT_TRUE(sprite_draw_diagonal_segments(code, four.c, 9, 19, sprite_test_metrics(9, 19)));
  }
  EXPECT_EQ(legacy_picture(0x1FBAE, 9, 19), four.picture());
}

TEST(SpriteLegacyDiagonal, InvertedDiamondIsTheCellMinusTheDiamond) {
  const FontMetrics m = sprite_test_metrics(9, 19);
  SpriteTestCanvas diamond(9, 19), inverted(9, 19);
  ASSERT_TRUE(sprite_draw_diagonal_segments(0x1FBAE, diamond.c, 9, 19, m));
  ASSERT_TRUE(sprite_draw_legacy_misc(0x1FBBF, inverted.c, 9, 19, m));
  // Anti-aliased pixels count too: coverage 64 in the diamond has to be 191 in its inverse.
  for (int y = 0; y < 19; y++) {
    for (int x = 0; x < 9; x++) ASSERT_EQ(inverted.at(x, y), 255 - diamond.at(x, y)) << x << "," << y;
  }
  SpriteGlyph g = sprite_render(c_allocator(), sprite_draw_legacy_misc, 0x1FBBF, 1, m).value();
  EXPECT_EQ(g.width, 9u);
  EXPECT_EQ(g.height, 19u);
  sprite_glyph_deinit(g, c_allocator());
}

TEST(SpriteLegacyDiagonal, QuarterBlocksAndDiscPieces) {
  EXPECT_EQ(legacy_picture(0x1FBE4, 9, 20), sprite_rects_picture(9, 20, {{2, 7, 0, 10}}));

  SpriteTestCanvas quarter(10, 20);
  ASSERT_TRUE(sprite_draw_circle_piece(0x1FBEE, quarter.c, 10, 20, sprite_test_metrics(10, 20)));
  // The disc is centred on the lower right corner with a radius of half the width, 5, so column 3
  // and row 13 lie outside it.
  EXPECT_EQ(quarter.at(9, 19), 255);
  EXPECT_EQ(quarter.at(6, 17), 255);
  EXPECT_EQ(quarter.at(3, 19), 0);
  EXPECT_EQ(quarter.at(9, 13), 0);
  SpriteGlyph g = sprite_render(c_allocator(), sprite_draw_circle_piece, 0x1FBEE, 1, sprite_test_metrics(10, 20)).value();
  EXPECT_EQ(g.offset_x + int32_t(g.width), 10);  // the disc's other three quarters are clipped
  EXPECT_EQ(g.offset_y, int32_t(g.height));
  EXPECT_LE(g.width, 5u);
  sprite_glyph_deinit(g, c_allocator());

  SpriteTestCanvas failed(10, 20);
  // Setting the index to the count so far makes the next allocation fail. Afterwards only the
  // canvas's own buffer may still be live.
  failed.counting.fail_index = failed.counting.allocations;
  EXPECT_EQ(sprite_draw_circle_piece(0x1FBE8, failed.c, 10, 20, sprite_test_metrics(10, 20)).error(),
            Error::OutOfMemory);
  EXPECT_EQ(failed.counting.live_bytes, 0u + failed.c.surface.buffer_length);
}

}  // namespace
}  // namespace plinket::font
