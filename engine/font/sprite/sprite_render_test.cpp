/*
 * Checks sprite_render from canvas to glyph: padding, trimming, clip margins, offsets and the
 * release of memory on failure. Small draw functions defined here stand beside the real block and
 * cursor ones, so that blank, failing and clipped drawings can be forced. FailingAllocator counts
 * live bytes, and a count of 0 at the end shows that both canvas and glyph were given back.
 */
#include "engine/font/sprite/sprite_render.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/font/sprite/sprite_block.h"
#include "engine/font/sprite/sprite_decoration.h"
#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

Result<void> draw_nothing(uint32_t, raster::SpriteCanvas&, uint32_t, uint32_t, const FontMetrics&) { return {}; }

// Draws before it fails, so the error arrives when the canvas is already in use and has to be
// released by sprite_render.
Result<void> draw_then_fail(uint32_t, raster::SpriteCanvas& c, uint32_t, uint32_t, const FontMetrics&) {
  sprite_fill_rect(c, 0, 1, 0, 1);
  return std::unexpected(Error::OutOfMemory);
}

// Writes one pixel in each padding corner region and clips them all away.
Result<void> draw_clipped(uint32_t, raster::SpriteCanvas& c, uint32_t w, uint32_t h, const FontMetrics&) {
  // The first two pixels lie just outside opposite corners of the cell, in the padding. Only the
  // third, at column 2 and row 4, is inside and should survive.
  sprite_fill_rect(c, -1, 0, -1, 0);
  sprite_fill_rect(c, w, w + 1, h, h + 1);
  sprite_fill_rect(c, 2, 3, 4, 5);
  c.clip_top = c.clip_bottom = c.padding_y;
  c.clip_left = c.clip_right = c.padding_x;
  return {};
}

TEST(SpriteRender, CanvasPadsAQuarterCellOnEachSide) {
  SpriteTestCanvas canvas(9, 20);
  // A quarter of 9 is cut to 2, giving 9 + 2 × 2 = 13, and a quarter of 20 is 5, giving 30.
  EXPECT_EQ(canvas.c.surface.width, 13);
  EXPECT_EQ(canvas.c.surface.height, 30);
  EXPECT_EQ(canvas.c.padding_x, 2u);
  EXPECT_EQ(canvas.c.padding_y, 5u);
}

TEST(SpriteRender, FullBlockTrimsExactlyThePaddings) {
  FailingAllocator a;
  const FontMetrics m = sprite_test_metrics(9, 20);
  SpriteGlyph g = sprite_render(a.allocator(), sprite_draw_block, 0x2588, 1, m).value();
  EXPECT_EQ(g.width, 9u);
  EXPECT_EQ(g.height, 20u);
  EXPECT_EQ(g.offset_x, 0);
  // The top offset is measured up from the cell's bottom edge, so a glyph filling the cell has its
  // full height here.
  EXPECT_EQ(g.offset_y, 20);
  for (size_t i = 0; i < size_t(9 * 20); i++) ASSERT_EQ(g.pixels[i], 255) << i;
  sprite_glyph_deinit(g, a.allocator());
  EXPECT_EQ(a.live_bytes, 0u);
}

TEST(SpriteRender, BlankOrUnknownGivesAnEmptyGlyph) {
  FailingAllocator a;
  const FontMetrics m = sprite_test_metrics(9, 20);
  // A drawing that leaves the canvas blank and a missing draw function must both succeed with the
  // same empty glyph.
  for (SpriteDrawFn fn : {SpriteDrawFn(draw_nothing), SpriteDrawFn(nullptr)}) {
    const SpriteGlyph g = sprite_render(a.allocator(), fn, 0x1FB93, 1, m).value();
    EXPECT_EQ(g.pixels, nullptr);
    EXPECT_EQ(g.width, 0u);
    EXPECT_EQ(g.height, 0u);
  }
  EXPECT_EQ(a.live_bytes, 0u);
}

TEST(SpriteRender, ClipMarginsLeaveTheirPixelsOut) {
  FailingAllocator a;
  SpriteGlyph g = sprite_render(a.allocator(), draw_clipped, 0, 1, sprite_test_metrics(8, 16)).value();
  EXPECT_EQ(g.width, 1u);
  EXPECT_EQ(g.height, 1u);
  EXPECT_EQ(g.offset_x, 2);
  // The pixel's top edge is 4 rows below the top of a 16 high cell, so 12 above its bottom.
  EXPECT_EQ(g.offset_y, 16 - 4);
  sprite_glyph_deinit(g, a.allocator());
}

TEST(SpriteRender, CursorsDrawAtTheCursorHeightCentredInTheCell) {
  FailingAllocator a;
  FontMetrics m = sprite_test_metrics(9, 20);
  m.cursor_height = 10;
  m.cursor_thickness = 1;
  for (SpecialSprite s : {SpecialSprite::cursor_rect, SpecialSprite::cursor_hollow_rect, SpecialSprite::cursor_bar}) {
    const uint32_t code = uint32_t(s);
    EXPECT_EQ(sprite_drawing_height(code, m), 10u);
    // The special sprites' draw functions are indexed by their distance from the first special
    // code.
    SpriteGlyph g = sprite_render(a.allocator(), kSpecialSpriteDraw[code - kSpecialSpriteFirst], code, 1, m).value();
    EXPECT_EQ(g.height, 10u) << code;
    // 5 rows free above and below.
    EXPECT_EQ(g.offset_y, 15) << code;
    sprite_glyph_deinit(g, a.allocator());
  }
  // The underline cursor isn't among the codes drawn at the cursor height, so it keeps the cell's.
  EXPECT_EQ(sprite_drawing_height(uint32_t(SpecialSprite::cursor_underline), m), 20u);
  EXPECT_EQ(sprite_drawing_width(m, 2), 18u);
  // Four cells is outside the accepted 2 and 3 and falls back to a single cell.
  EXPECT_EQ(sprite_drawing_width(m, 4), 9u);
}

TEST(SpriteRender, FailuresFreeTheCanvas) {
  const FontMetrics m = sprite_test_metrics(9, 20);
  FailingAllocator a;
  EXPECT_EQ(sprite_render(a.allocator(), draw_then_fail, 0, 1, m).error(), Error::OutOfMemory);
  EXPECT_EQ(a.live_bytes, 0u);
  // Fails the first and then the second allocation. The canvas is requested before the glyph's
  // pixels, and either way nothing may stay allocated.
  for (size_t fail = 0; fail < 2; fail++) {
    FailingAllocator f;
    f.fail_index = fail;
    EXPECT_EQ(sprite_render(f.allocator(), sprite_draw_block, 0x2588, 1, m).error(), Error::OutOfMemory);
    EXPECT_EQ(f.live_bytes, 0u);
  }
  // A zero width is refused when the canvas is made, and that error reaches the caller unchanged.
  EXPECT_EQ(sprite_render(a.allocator(), sprite_draw_block, 0x2588, 1, sprite_test_metrics(0, 20)).error(),
            Error::InvalidWidth);
}

}  // namespace
}  // namespace plinket::font
