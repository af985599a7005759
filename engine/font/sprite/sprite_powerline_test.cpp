/*
 * Tests separators and corner triangles by drawing on small canvases and checking pixels whose
 * coverage follows from the geometry. Mirrored glyphs are compared with a twin that the test flips
 * itself. Pixels just beyond the drawing width are probed as well, to catch shapes that spill
 * over, and a forced allocation failure checks that errors come back before any flip.
 */
#include "engine/font/sprite/sprite_powerline.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_canvas.h"
#include "engine/font/sprite/sprite_primitives.h"
#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

// A failed ASSERT in this helper leaves only the helper; the calling test carries on with its own
// checks.
void draw(SpriteTestCanvas& canvas, uint32_t code, uint32_t w, uint32_t h, const FontMetrics& m) {
  ASSERT_TRUE(sprite_draw_powerline(code, canvas.c, w, h, m)) << std::hex << code;
}

TEST(SpritePowerline, MirroredGlyphsAreTheirTwinFlipped) {
  const FontMetrics m = sprite_test_metrics(10, 20, 2);
  for (const auto& [twin, mirrored] : {std::pair{0xE0B1u, 0xE0B3u}, {0xE0B4u, 0xE0B6u}, {0xE0B5u, 0xE0B7u}}) {
    SpriteTestCanvas a(10, 20), b(10, 20);
    draw(a, twin, 10, 20, m);
    ASSERT_TRUE(sprite_canvas_flip_horizontal(a.c));
    draw(b, mirrored, 10, 20, m);
    // Two blank canvases would compare equal, so the mirrored one must show some coverage first.
    EXPECT_GT(b.nonzero(), 0u);
    EXPECT_EQ(a.picture(), b.picture()) << std::hex << mirrored;
  }
}

TEST(SpritePowerline, HalfDiscIsRoundUntilTheCellIsNarrow) {
  const FontMetrics m = sprite_test_metrics(10, 20);
  SpriteTestCanvas round(10, 20);
  // Here the radius is 10, both the full width and half the height, so the curves meet at row 10
  // without a straight part.
  draw(round, 0xE0B4, 10, 20, m);
  EXPECT_EQ(round.at(9, 10), 255);
  EXPECT_EQ(round.at(10, 10), 0);
  EXPECT_LT(round.at(9, 6), 255);  // no straight part: the curve is already leaving x = 10

  SpriteTestCanvas narrow(6, 20);
  draw(narrow, 0xE0B4, 6, 20, sprite_test_metrics(6, 20));
  // With width 6 the radius is 6, which leaves the right side straight from row 6 up to row 14;
  // above it the curve pulls away from the edge.
  for (int y = 6; y < 14; y++) EXPECT_EQ(narrow.at(5, y), 255) << y;
  for (int y = 0; y < 20; y++) EXPECT_EQ(narrow.at(6, y), 0) << y;
  EXPECT_LT(narrow.at(5, 2), 255);
}

TEST(SpritePowerline, SplitArrowLeavesAGapOfTheThickness) {
  SpriteTestCanvas canvas(10, 20);
  draw(canvas, 0xE0D2, 10, 20, sprite_test_metrics(10, 20, 2));
  // Only the left half is checked: from x = 5 on, the edges slant away from the gap. Thickness 2
  // around the middle at 10 clears rows 9 and 10.
  for (int x = 0; x < 5; x++) {
    EXPECT_EQ(canvas.at(x, 8), 255) << x;
    EXPECT_EQ(canvas.at(x, 9), 0) << x;
    EXPECT_EQ(canvas.at(x, 10), 0) << x;
    EXPECT_EQ(canvas.at(x, 11), 255) << x;
  }
}

TEST(SpritePowerline, StretchesOverTheDrawingWidth) {
  // The metrics describe a cell of 10 while the drawing is 20 wide, so the solid pixel at column
  // 12 shows that the shape goes by the drawing size.
  SpriteTestCanvas canvas(20, 20);
  draw(canvas, 0xE0B0, 20, 20, sprite_test_metrics(10, 20));
  // The tip lies on the boundary between rows 9 and 10, so the two coverages are added instead of
  // expecting one row to hold it.
  EXPECT_GT(canvas.at(19, 10) + canvas.at(19, 9), 0);
  EXPECT_EQ(canvas.at(20, 10), 0);
  EXPECT_EQ(canvas.at(12, 10), 255);
}

TEST(SpritePowerline, AFailedFillIsReturnedAndNotFlipped) {
  const FontMetrics m = sprite_test_metrics(10, 20);
  // Covers a flipped half disc, a flipped split arrow and a plain fill; each must report the
  // failed allocation and leave no coverage and no changed clip.
  for (uint32_t code : {0xE0B6u, 0xE0D4u, 0xE0B0u}) {
    SpriteTestCanvas canvas(10, 20);
    canvas.counting.fail_index = canvas.counting.allocations;
    EXPECT_EQ(sprite_draw_powerline(code, canvas.c, 10, 20, m).error(), Error::OutOfMemory) << std::hex << code;
    EXPECT_EQ(canvas.nonzero(), 0u);
    EXPECT_EQ(canvas.c.clip_left, 0u);
  }
}

TEST(SpriteTriangle, FillsAndOutlinesStayInTheirHalf) {
  const FontMetrics m = sprite_test_metrics(10, 20, 1);
  SpriteTestCanvas fill(10, 20), outline(10, 20);
  ASSERT_TRUE(sprite_draw_triangle(0x25E2, fill.c, 10, 20, m));
  EXPECT_EQ(fill.at(9, 19), 255);
  EXPECT_EQ(fill.at(0, 0), 0);
  ASSERT_TRUE(sprite_draw_triangle_outline(0x25FF, outline.c, 10, 20, m));
  EXPECT_EQ(outline.at(5, 19), 255);  // the bottom edge, kept inside the cell
  EXPECT_EQ(outline.at(9, 10), 255);
  // This pixel lies within the triangle but clear of its one-pixel edges at row 19 and column 9,
  // so a filled shape would fail here.
  EXPECT_EQ(outline.at(8, 17), 0);  // hollow
  EXPECT_EQ(outline.at(5, 20), 0);
}

}  // namespace
}  // namespace plinket::font
