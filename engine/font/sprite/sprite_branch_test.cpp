#include "engine/font/sprite/sprite_branch.h"

#include <gtest/gtest.h>

#include "engine/font/sprite/sprite_box.h"
#include "engine/font/sprite/sprite_primitives.h"
#include "engine/font/sprite/sprite_test_util.h"

namespace plinket::font {
namespace {

const FontMetrics kMetrics = sprite_test_metrics(10, 20, 2);

std::string branch_picture(uint32_t code) {
  SpriteTestCanvas canvas(10, 20);
  EXPECT_TRUE(sprite_draw_branch(code, canvas.c, 10, 20, kMetrics)) << std::hex << code;
  return canvas.picture();
}

TEST(SpriteBranch, CombinationsDrawTheirBendsIntoOneCell) {
  SpriteTestCanvas both(10, 20);
  ASSERT_TRUE(sprite_draw_arc(kMetrics, both.c, ArcCorner::up_right));
  ASSERT_TRUE(sprite_draw_arc(kMetrics, both.c, ArcCorner::down_right));
  EXPECT_EQ(branch_picture(0xF5DC), both.picture());
  EXPECT_NE(branch_picture(0xF5DC), branch_picture(0xF5D8));
}

TEST(SpriteBranch, NodePairsDifferOnlyInTheFill) {
  SpriteTestCanvas outlined(10, 20), filled(10, 20);
  sprite_branch_node(kMetrics, outlined.c, 0);
  sprite_branch_node(kMetrics, filled.c, 16);
  EXPECT_EQ(branch_picture(0xF5EF), outlined.picture());
  EXPECT_EQ(branch_picture(0xF5EE), filled.picture());
  EXPECT_NE(outlined.picture(), filled.picture());

  SpriteTestCanvas all(10, 20);
  sprite_branch_node(kMetrics, all.c, 31);
  EXPECT_EQ(branch_picture(0xF60C), all.picture());
  EXPECT_EQ(all.at(4, 0), 255);
  EXPECT_EQ(all.at(4, 19), 255);
  EXPECT_EQ(all.at(0, 9), 255);
  EXPECT_EQ(all.at(9, 9), 255);
}

TEST(SpriteBranch, NodeFlagsByPair) {
  const uint8_t filled[16] = {16, 18, 24, 26, 20, 17, 21, 22, 28, 19, 25, 23, 29, 30, 27, 31};
  for (uint32_t i = 0; i < 16; i++) {
    EXPECT_EQ(sprite_branch_node_flags(0xF5EE + 2 * i), filled[i]) << i;
    EXPECT_EQ(sprite_branch_node_flags(0xF5EF + 2 * i), filled[i] - 16) << i;
  }
}

TEST(SpriteBranch, AFailedBendEndsTheGlyph) {
  // The lane of U+F5E8 comes first and stays; neither bend after the failure is drawn.
  SpriteTestCanvas canvas(10, 20), lane(10, 20);
  canvas.counting.fail_index = canvas.counting.allocations;
  EXPECT_EQ(sprite_draw_branch(0xF5E8, canvas.c, 10, 20, kMetrics).error(), Error::OutOfMemory);
  sprite_branch_line_horizontal(kMetrics, lane.c);
  EXPECT_EQ(canvas.picture(), lane.picture());

  SpriteTestCanvas first(10, 20);
  first.counting.fail_index = first.counting.allocations;
  EXPECT_EQ(sprite_draw_branch(0xF5E0, first.c, 10, 20, kMetrics).error(), Error::OutOfMemory);
  EXPECT_EQ(first.nonzero(), 0u);  // the lane after the bend is not drawn
}

TEST(SpriteBranchLane, FadesByOneStepPerRowOrColumn) {
  const FontMetrics m = sprite_test_metrics(10, 20, 2);
  SpriteTestCanvas in(10, 20), out(10, 20), across(10, 20);
  sprite_branch_fade_in_vertical(m, in.c);
  sprite_branch_fade_out_vertical(m, out.c);
  sprite_branch_fade_in_horizontal(m, across.c);
  // Steps of 12.75, rounded half away from zero.
  const int expect[][3] = {{0, 0, 255}, {1, 13, 242}, {2, 26, 230}, {19, 242, 13}};
  for (const auto& [y, a_in, a_out] : expect) {
    EXPECT_EQ(in.at(4, y), a_in) << y;
    EXPECT_EQ(in.at(5, y), a_in) << y;
    EXPECT_EQ(out.at(4, y), a_out) << y;
  }
  EXPECT_EQ(in.at(3, 19), 0);
  EXPECT_EQ(in.at(6, 19), 0);
  EXPECT_EQ(across.at(1, 9), 26);  // 25.5 rounds up
  EXPECT_EQ(across.at(9, 10), 230);
  EXPECT_EQ(across.at(9, 8), 0);
}

TEST(SpriteBranchLane, ThicknessZeroDrawsNothing) {
  const FontMetrics m = sprite_test_metrics(10, 20, 0);
  using Lane = void (*)(const FontMetrics&, raster::SpriteCanvas&);
  for (Lane lane : {Lane(sprite_branch_line_vertical), Lane(sprite_branch_line_horizontal),
                    Lane(sprite_branch_fade_in_vertical), Lane(sprite_branch_fade_out_vertical),
                    Lane(sprite_branch_fade_in_horizontal), Lane(sprite_branch_fade_out_horizontal)}) {
    SpriteTestCanvas canvas(10, 20);
    lane(m, canvas.c);
    EXPECT_EQ(canvas.nonzero(), 0u);
  }
}

TEST(SpriteBranchNode, StubsReachTheCircle) {
  SpriteTestCanvas canvas(10, 20);
  sprite_branch_node(sprite_test_metrics(10, 20, 2), canvas.c, 1 | 4 | 16);
  // Up and down stubs, and a filled centre.
  EXPECT_EQ(canvas.at(4, 0), 255);
  EXPECT_EQ(canvas.at(5, 19), 255);
  EXPECT_EQ(canvas.at(5, 10), 255);
  EXPECT_EQ(canvas.at(-1, 10), 0);
}

}  // namespace
}  // namespace plinket::font
