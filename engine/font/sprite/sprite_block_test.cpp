/*
 * Compares drawn block glyphs with expected pixels: rectangles as x0, x1, y0, y1 with exclusive
 * ends for bands and quadrants, exact alpha for shades.
 */
#include "engine/font/sprite/sprite_block.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

// Half of 9 columns is 4.5, rounded up to 5, so the left half ends at 5, the right one starts at
// 4, and both cover column 4. Of 3 rows, an eighth is 0.375 and rounds to nothing.
TEST(SpriteBlock, BandsAndQuadrantsShareTheOddMiddle) {
  struct Case {
    uint32_t code, w, h;
    std::initializer_list<SpriteRect> rects;
  } cases[] = {
      {0x258C, 9, 18, {{0, 5, 0, 18}}},
      {0x2590, 9, 18, {{4, 9, 0, 18}}},
      {0x2580, 9, 18, {{0, 9, 0, 9}}},
      {0x2584, 9, 18, {{0, 9, 9, 18}}},
      {0x259A, 9, 18, {{0, 5, 0, 9}, {4, 9, 9, 18}}},
      {0x259F, 9, 18, {{4, 9, 0, 9}, {0, 9, 9, 18}}},
      {0x2595, 9, 18, {{8, 9, 0, 18}}},
      {0x2588, 9, 18, {{0, 9, 0, 18}}},
      {0x2581, 9, 3, {}},
      {0x2582, 9, 3, {{0, 9, 2, 3}}},
      {0x2594, 9, 3, {}},
  };
  for (const Case& c : cases) {
    SpriteTestCanvas canvas(c.w, c.h);
    ASSERT_TRUE(sprite_draw_block(c.code, canvas.c, c.w, c.h, sprite_test_metrics(c.w, c.h)));
    EXPECT_EQ(canvas.picture(), sprite_rects_picture(c.w, c.h, c.rects)) << std::hex << c.code;
  }
}

TEST(SpriteBlock, ShadesFillTheCellOnly) {
  const std::pair<uint32_t, uint8_t> shades[] = {{0x2591, 64}, {0x2592, 128}, {0x2593, 192}};
  for (const auto& [code, alpha] : shades) {
    SpriteTestCanvas canvas(9, 18);
    ASSERT_TRUE(sprite_draw_block(code, canvas.c, 9, 18, sprite_test_metrics(9, 18)));
    // Runs 4 rows and 2 columns past each edge, where a shade must leave no alpha.
    for (int64_t y = -4; y < 22; y++) {
      for (int64_t x = -2; x < 11; x++) {
        const bool inside = x >= 0 && x < 9 && y >= 0 && y < 18;
        ASSERT_EQ(canvas.at(x, y), inside ? alpha : 0) << std::hex << code << " " << x << "," << y;
      }
    }
  }
}

}  // namespace
}  // namespace plinket::font
