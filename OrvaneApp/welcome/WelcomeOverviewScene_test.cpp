#include "OrvaneApp/welcome/WelcomeOverviewScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Scene = WelcomeOverviewScene;

WelcomeDemo at(double t, WelcomeSlide slide = WelcomeSlide::overview) {
  WelcomeDemo demo;
  demo.slide = slide;
  demo.elapsed = t;
  return demo;
}

TEST(WelcomeOverviewSceneTest, MotionTimeline) {
  EXPECT_FALSE(Scene::motion(at(3, WelcomeSlide::extend)));
  EXPECT_FALSE(Scene::inResearch(at(8, WelcomeSlide::extend)));
  struct {
    double t;
    std::optional<Scene::Motion> expected;
    bool research;
  } cases[] = {
      {1.99, std::nullopt, false},
      {2, Scene::Motion{0, 0, std::nullopt, 0}, false},
      {4, Scene::Motion{1, 0, std::nullopt, 0}, false},
      {5, Scene::Motion{1, 0, 5, 0}, false},
      {5.8, Scene::Motion{1, 5, std::nullopt, 0}, true},
      {6.3, std::nullopt, true},
      {8, std::nullopt, true},
      {11, Scene::Motion{1, 5, std::nullopt, 1}, true},
      {13.4, Scene::Motion{1, 5, 0, 1}, true},
      {14.2, Scene::Motion{1, 0, std::nullopt, 1}, false},
      {14.7, std::nullopt, false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Scene::motion(at(c.t)), c.expected) << c.t;
    EXPECT_EQ(Scene::inResearch(at(c.t)), c.research) << c.t;
  }
}

TEST(WelcomeOverviewSceneTest, Layout) {
  const auto& l = Scene::layout();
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
  const Scene::Motion closed{0, 0, std::nullopt, 0};
  auto anchor = Scene::miniature(0, closed);
  EXPECT_EQ(anchor.frame, (platform::Rect{{0, 0}, {906, 476}}));
  EXPECT_EQ(anchor.opacity, 1);
  EXPECT_EQ(Scene::miniature(3, closed).opacity, 0);
  const Scene::Motion open{1, 0, 5, 0};
  EXPECT_EQ(Scene::miniature(6, open).frame, Scene::layout().tiles[6]);
  EXPECT_TRUE(Scene::miniature(5, open).highlighted);
  EXPECT_FALSE(Scene::miniature(4, open).highlighted);

  EXPECT_DOUBLE_EQ(Scene::badgeSide(300), 42);
  EXPECT_DOUBLE_EQ(Scene::badgeSide(100), 20);
  EXPECT_DOUBLE_EQ(Scene::badgeSide(906), 44);

  EXPECT_EQ(Scene::cursor(at(10.2)).target, 0);
  EXPECT_EQ(Scene::cursor(at(10.2)).opacity, 0);
  EXPECT_EQ(Scene::cursor(at(11)).opacity, 0);
  EXPECT_EQ(Scene::cursor(at(4)).target, 5);
  EXPECT_EQ(Scene::cursor(at(4)).opacity, 1);
  EXPECT_EQ(Scene::cursor(at(2.8)).pointer.frame.origin, (platform::Point{256, 107}));
}

TEST(WelcomeOverviewSceneTest, Keycap) {
  EXPECT_EQ(Scene::keycap(at(1)).opacity, 0);
  EXPECT_EQ(Scene::keycap(at(1.6)).opacity, 1);
  EXPECT_DOUBLE_EQ(Scene::keycap(at(1.95)).scale, 0.92);
  EXPECT_EQ(Scene::keycap(at(2.2)).scale, 1);
  EXPECT_EQ(Scene::keycap(at(10)).opacity, 1);
  WelcomeDemo video = at(1.6);
  video.isVideoExport = true;
  EXPECT_EQ(Scene::keycap(video).opacity, 0);
}

}  // namespace
}  // namespace orvane
