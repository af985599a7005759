#include "engine/font/sprite/sprite_braille.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

TEST(SpriteBraille, DotsKeepEqualSizesAndSpacings) {
  struct Case {
    uint32_t w, h;
    int64_t xs[2], ys[4], dot;
  } cases[] = {
      {10, 20, {1, 6}, {1, 6, 11, 16}, 2},
      {4, 8, {0, 3}, {0, 2, 4, 6}, 1},
  };
  for (const Case& c : cases) {
    SpriteTestCanvas full(c.w, c.h);
    ASSERT_TRUE(sprite_draw_braille(0x28FF, full.c, c.w, c.h, sprite_test_metrics(c.w, c.h)));
    std::vector<SpriteRect> dots;
    for (int64_t x : c.xs) {
      for (int64_t y : c.ys) dots.push_back({x, x + c.dot, y, y + c.dot});
    }
    SpriteTestCanvas expected(c.w, c.h);
    for (const SpriteRect& r : dots) sprite_fill_rect(expected.c, r.x0, r.x1, r.y0, r.y1);
    EXPECT_EQ(full.picture(), expected.picture()) << c.w << "x" << c.h;
  }
}

TEST(SpriteBraille, PatternBitsPickTheDots) {
  SpriteTestCanvas blank(10, 20);
  ASSERT_TRUE(sprite_draw_braille(0x2800, blank.c, 10, 20, sprite_test_metrics(10, 20)));
  EXPECT_EQ(blank.nonzero(), 0u);
  // Dots 1 and 8: top left and bottom right.
  SpriteTestCanvas two(10, 20);
  ASSERT_TRUE(sprite_draw_braille(0x2881, two.c, 10, 20, sprite_test_metrics(10, 20)));
  EXPECT_EQ(two.picture(), sprite_rects_picture(10, 20, {{1, 3, 1, 3}, {6, 8, 16, 18}}));
  // Dot 7 sits below dot 3.
  SpriteTestCanvas seven(10, 20);
  ASSERT_TRUE(sprite_draw_braille(0x2840, seven.c, 10, 20, sprite_test_metrics(10, 20)));
  EXPECT_EQ(seven.picture(), sprite_rects_picture(10, 20, {{1, 3, 16, 18}}));
}

}  // namespace
}  // namespace plinket::font
