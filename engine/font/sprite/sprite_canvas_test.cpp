#include "engine/font/sprite/sprite_canvas.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

TEST(SpriteCanvasFlip, TwiceRestoresTheSurfaceAndClips) {
  SpriteTestCanvas canvas(8, 8);
  sprite_fill_rect(canvas.c, -2, 1, 0, 3);
  canvas.c.clip_left = 1;
  canvas.c.clip_right = 3;
  const auto before = canvas.bytes();
  ASSERT_TRUE(sprite_canvas_flip_horizontal(canvas.c));
  EXPECT_EQ(canvas.at(9, 0), 255);
  EXPECT_EQ(canvas.at(6, 0), 0);
  EXPECT_EQ(canvas.c.clip_left, 3u);
  ASSERT_TRUE(sprite_canvas_flip_horizontal(canvas.c));
  EXPECT_EQ(canvas.bytes(), before);
  EXPECT_EQ(canvas.c.clip_left, 1u);
  EXPECT_EQ(canvas.c.clip_right, 3u);

  canvas.counting.fail_index = canvas.counting.allocations;
  EXPECT_EQ(sprite_canvas_flip_horizontal(canvas.c).error(), Error::OutOfMemory);
  EXPECT_EQ(canvas.bytes(), before);
  EXPECT_EQ(canvas.c.clip_left, 1u);
}

}  // namespace
}  // namespace plinket::font
