/*
 * Pins the overview slide's scene at chosen moments of its demonstration. overviewAt builds a demo
 * stopped at a given second, and the scene's static functions are asked what they show then. The
 * timeline test checks when the overview moves and when the research state holds, and the others
 * check tile geometry, miniatures, badges, cursor and keycap. No test leaves state for another, so
 * they can run in any order.
 */
#include "OrvaneApp/welcome/WelcomeOverviewScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using OverviewScene = WelcomeOverviewScene;

// Setting elapsed by hand replaces a running clock, so a moment is exact and repeatable. The other
// fields keep their defaults unless a test changes them.
WelcomeDemo overviewAt(double t, WelcomeSlide slide = WelcomeSlide::overview) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = t;
  return demo;
}

TEST(WelcomeOverviewSceneTest, MotionTimeline) {
  EXPECT_FALSE(OverviewScene::motion(overviewAt(3, WelcomeSlide::extend)));
  // 8 seconds is a true row in the table below, so the false here comes from the slide alone.
  EXPECT_FALSE(OverviewScene::inResearch(overviewAt(8, WelcomeSlide::extend)));
  // A motion of all zeros is not the same as no motion: 1.99 expects none, while 2 expects one
  // that has just begun. The third value is the highlighted tile, 5 on the first trip and 0 on the
  // second.
  struct {
    double t;
    std::optional<OverviewScene::Motion> expected;
    bool research;
  } cases[] = {
      {1.99, std::nullopt, false},
      {2, OverviewScene::Motion{0, 0, std::nullopt, 0}, false},
      {4, OverviewScene::Motion{1, 0, std::nullopt, 0}, false},
      {5, OverviewScene::Motion{1, 0, 5, 0}, false},
      {5.8, OverviewScene::Motion{1, 5, std::nullopt, 0}, true},
      {6.3, std::nullopt, true},
      {8, std::nullopt, true},
      {11, OverviewScene::Motion{1, 5, std::nullopt, 1}, true},
      {13.4, OverviewScene::Motion{1, 5, 0, 1}, true},
      {14.2, OverviewScene::Motion{1, 0, std::nullopt, 1}, false},
      {14.7, std::nullopt, false},
  };
  for (const auto& c : cases) {
    // The time is streamed into the message because a failure in a loop would not otherwise say
    // which row broke.
    EXPECT_EQ(OverviewScene::motion(overviewAt(c.t)), c.expected) << c.t;
    EXPECT_EQ(OverviewScene::inResearch(overviewAt(c.t)), c.research) << c.t;
  }
}

TEST(WelcomeOverviewSceneTest, Layout) {
  const auto& l = OverviewScene::layout();
  // The sizes are asserted, not just expected, because the lines below index up to tile 6 and
  // group 1.
  ASSERT_EQ(l.tiles.size(), 7u);
  ASSERT_EQ(l.groups.size(), 2u);
  EXPECT_NEAR(l.tiles[1].minX(), 243.5, 0.01);
  EXPECT_NEAR(l.tiles[3].minX(), 670.5, 0.01);
  EXPECT_NEAR(l.tiles[0].minY(), 70.34, 0.01);
  EXPECT_NEAR(l.tiles[0].size.height, 107.97, 0.01);
  EXPECT_NEAR(l.tiles[5].minX(), 314.67, 0.01);
  EXPECT_NEAR(l.tiles[4].minY(), 236.31, 0.01);
  EXPECT_NEAR(l.tiles[6].size.width, 276.67, 0.01);
  EXPECT_NEAR(l.groups[1].size.height, 169.36, 0.01);
}

TEST(WelcomeOverviewSceneTest, MiniaturesBadgesAndCursor) {
  // With the first value at 0 the overview is closed: tile 0 fills the whole frame and tile 3 is
  // invisible.
  const OverviewScene::Motion closed{0, 0, std::nullopt, 0};
  auto anchor = OverviewScene::miniature(0, closed);
  EXPECT_EQ(anchor.frame, (platform::Rect{{0, 0}, {906, 476}}));
  EXPECT_EQ(anchor.opacity, 1);
  EXPECT_EQ(OverviewScene::miniature(3, closed).opacity, 0);
  const OverviewScene::Motion open{1, 0, 5, 0};
  EXPECT_EQ(OverviewScene::miniature(6, open).frame, OverviewScene::layout().tiles[6]);
  EXPECT_TRUE(OverviewScene::miniature(5, open).highlighted);
  EXPECT_FALSE(OverviewScene::miniature(4, open).highlighted);

  // The three results fit 0.14 of the width held between 20 and 44: 300 gives 42, 100 would give
  // 14 and becomes 20, 906 would give 126.84 and becomes 44.
  EXPECT_DOUBLE_EQ(OverviewScene::badgeSide(300), 42);
  EXPECT_DOUBLE_EQ(OverviewScene::badgeSide(100), 20);
  EXPECT_DOUBLE_EQ(OverviewScene::badgeSide(906), 44);

  // The target is already tile 0 while the cursor is still invisible.
  EXPECT_EQ(OverviewScene::cursor(overviewAt(10.2)).target, 0);
  EXPECT_EQ(OverviewScene::cursor(overviewAt(10.2)).opacity, 0);
  EXPECT_EQ(OverviewScene::cursor(overviewAt(11)).opacity, 0);
  EXPECT_EQ(OverviewScene::cursor(overviewAt(4)).target, 5);
  EXPECT_EQ(OverviewScene::cursor(overviewAt(4)).opacity, 1);
  EXPECT_EQ(OverviewScene::cursor(overviewAt(2.8)).pointer.frame.origin, (platform::Point{256, 107}));
}

TEST(WelcomeOverviewSceneTest, Keycap) {
  EXPECT_EQ(OverviewScene::keycap(overviewAt(1)).opacity, 0);
  EXPECT_EQ(OverviewScene::keycap(overviewAt(1.6)).opacity, 1);
  // The key is down just before the motion starts at 2 seconds, and is back at full scale by 2.2.
  EXPECT_DOUBLE_EQ(OverviewScene::keycap(overviewAt(1.95)).scale, 0.92);
  EXPECT_EQ(OverviewScene::keycap(overviewAt(2.2)).scale, 1);
  EXPECT_EQ(OverviewScene::keycap(overviewAt(10)).opacity, 1);
  // 1.6 is a moment when the keycap is fully visible above, so the export flag alone hides it.
  WelcomeDemo video = overviewAt(1.6);
  video.isVideoExport = true;
  EXPECT_EQ(OverviewScene::keycap(video).opacity, 0);
}

}  // namespace
}  // namespace orvane
