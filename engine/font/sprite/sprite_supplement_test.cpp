/*
 * Checks the drawn sprites in two ways. Mosaics go through the family dispatcher and must equal a
 * text picture built from expected rectangles; arcs are drawn by their own functions and probed at
 * single pixels. The last steps check clipping of a rendered glyph and a failed allocation.
 */
#include "engine/font/sprite/sprite_supplement.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

std::string supplement_picture(uint32_t code, uint32_t w, uint32_t h) {
  return sprite_draw_picture(sprite_draw_legacy_supplement, code, w, h);
}

TEST(SpriteSupplement, MosaicsAsRectangles) {
  struct Case {
    const char* what;
    uint32_t code, w, h;
    // Each rectangle is x0, x1, y0, y1 with exclusive ends: octant 0x04 has bit 2 set, row 2 left,
    // so x 0–5 and y 5–10 in a 10 × 20 cell.
    std::initializer_list<SpriteRect> rects;
  };
  const Case cases[] = {
      {"octant 0x04", 0x1CD00, 10, 20, {{0, 5, 5, 10}}},
      {"octant 0xFE", 0x1CDE5, 10, 20, {{5, 10, 0, 5}, {0, 10, 5, 20}}},
      {"separated quadrant, all four", 0x1CC2F, 10, 20, {{1, 4, 1, 9}, {6, 9, 1, 9}, {1, 4, 11, 19}, {6, 9, 11, 19}}},
      {"separated quadrant, g = 2 at W = 24", 0x1CC21, 24, 20, {{2, 10, 2, 8}}},
      {"separated quadrant, g = 1 at W = 23", 0x1CC21, 23, 20, {{1, 10, 1, 9}}},
      {"separated quadrant, W = 3 has no room", 0x1CC2F, 3, 20, {}},
      {"separated sextant, left column",
       0x1CE50 + 21,
       10,
       20,
       {{1, 4, 1, 5}, {1, 4, 8, 12}, {1, 4, 15, 19}}},
      {"sixteenth, upper left", 0x1CE90, 10, 20, {{0, 3, 0, 5}}},
      {"quarter band along the bottom", 0x1CEA1, 10, 20, {{2, 10, 15, 20}}},
      {"quarter band down the right", 0x1CEAF, 10, 20, {{7, 10, 10, 20}}},
  };
  for (const Case& k : cases) {
    // The pictures cover the whole surface, padding included, so a stray mark outside the cell or
    // a partly covered pixel fails too.
    EXPECT_EQ(supplement_picture(k.code, k.w, k.h), sprite_rects_picture(k.w, k.h, k.rects)) << k.what;
  }
  // 0x06 is bits 1 and 2: row 1 right and row 2 left.
  EXPECT_EQ(sprite_octant_pattern(0x1CD01), 0x06);
}

TEST(SpriteSupplement, CircleArcPiecesContinueAcrossCells) {
  const FontMetrics m = sprite_test_metrics(10, 20, 1);
  SpriteTestCanvas left(10, 20), right(10, 20);
  ASSERT_TRUE(sprite_draw_circle_arc_piece(0x1CC35, left.c, 10, 20, m));
  ASSERT_TRUE(sprite_draw_circle_arc_piece(0x1CC36, right.c, 10, 20, m));
  EXPECT_EQ(left.c.clip_left, left.c.padding_x);
  EXPECT_GT(left.at(9, 0), 0);  // reaches (10, 0.5)
  EXPECT_GT(left.at(0, 19), 0);  // reaches (0.5, 20)
  EXPECT_GT(right.at(0, 0), 0);  // and the right quarter begins there
  // The stroke passes between these two corners, so both stay blank.
  EXPECT_EQ(left.at(9, 19), 0);
  EXPECT_EQ(left.at(0, 0), 0);

  // An arc that would overrun the cell is clipped to it by its margins.
  SpriteGlyph g = sprite_render(c_allocator(), sprite_draw_circle_arc_piece, 0x1CC31, 1, m).value();
  EXPECT_GE(g.offset_x, 0);
  EXPECT_LE(g.offset_x + int32_t(g.width), 10);
  sprite_glyph_deinit(g, c_allocator());

  SpriteTestCanvas failed(20, 20);
  // The canvas has already made its allocations, so the next one, inside the draw call, is the one
  // that fails.
  failed.counting.fail_index = failed.counting.allocations;
  EXPECT_EQ(sprite_draw_half_ellipse(0x1CE0B, failed.c, 20, 20, m).error(), Error::OutOfMemory);
  // A failed draw must leave no partial stroke behind.
  EXPECT_EQ(failed.nonzero(), 0u);
}

}  // namespace
}  // namespace plinket::font
