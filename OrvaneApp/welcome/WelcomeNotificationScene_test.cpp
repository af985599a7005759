/*
 * Samples the notifications slide at chosen seconds, each from a new demonstration. The table
 * follows the job's percentage and state through one loop and into the next; the other tests look
 * at the blocked row's colours and at the movement of list, pointer and banner.
 */
#include "OrvaneApp/welcome/WelcomeNotificationScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

WelcomeNotificationScene::Frame frameAt(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::notifications;
  demo.elapsed = t;
  return WelcomeNotificationScene::frame(demo);
}

// The climb is eased: a straight one would give 31 at 2 s and 73 at 5 s, not 25 and 77. The pair
// 5.999 and 6 fixes the moment of blocking, and 16 starts the loop again at 15 %.
TEST(WelcomeNotificationSceneTest, Timeline) {
  struct {
    double t;
    bool attention;
    int percentage;
    const char* state;
  } cases[] = {{0, false, 15, "Working"},     {2, false, 25, "Working"}, {5, false, 77, "Working"},
               {5.999, false, 80, "Working"}, {6, true, 80, "Blocked"},  {15.9, true, 80, "Blocked"},
               {16, false, 15, "Working"}};
  for (const auto& c : cases) {
    auto f = frameAt(c.t);
    EXPECT_EQ(f.attention, c.attention) << c.t;
    EXPECT_EQ(f.percentage, c.percentage) << c.t;
    EXPECT_EQ(f.rows[0].state, c.state) << c.t;
    EXPECT_EQ(f.terminalLines.size(), c.attention ? 3u : 2u) << c.t;
    EXPECT_EQ(f.terminalLines[1], "Processing records\u2026 " + std::to_string(c.percentage) + "%");
    EXPECT_DOUBLE_EQ(*f.rows[0].progress, c.percentage / 100.0) << "the bar shows the number, " << c.t;
  }
}

TEST(WelcomeNotificationSceneTest, BlockedRowIsOrangeWithAFullRing) {
  auto f = frameAt(7);
  const auto& top = f.rows[0];
  // Ring and bar differ on purpose here: the ring is full while the bar stays at 80 %.
  EXPECT_EQ(top.fill, 1);
  EXPECT_DOUBLE_EQ(*top.progress, 0.8);
  EXPECT_EQ(top.ringColor, WelcomeDemo::Palette::orange);
  EXPECT_EQ(top.progressColor, WelcomeDemo::Palette::orange);
  EXPECT_EQ(top.stateColor, WelcomeDemo::Palette::orange);
  EXPECT_EQ(top.detail, "Permission needed \u00B7 Approve the next batch");
  EXPECT_EQ(f.railAccent, WelcomeDemo::Palette::orange);
  EXPECT_TRUE(f.questionCursor);
  EXPECT_EQ(frameAt(3).railAccent, std::nullopt);

  const auto& bottom = f.rows[1];
  EXPECT_FALSE(bottom.progress) << "never a progress bar";
  EXPECT_EQ(bottom.stateColor, WelcomeDemo::Palette::green);
}

TEST(WelcomeNotificationSceneTest, ListPointerAndBanner) {
  auto start = frameAt(0);
  EXPECT_EQ(start.listAppearance, 0);
  EXPECT_DOUBLE_EQ(start.listScale, 0.97);
  // The arrow's frame starts 4 left of and 3 above its point, which is (300, 300) at the start.
  EXPECT_EQ(start.pointer.frame.origin, (platform::Point{296, 297}));

  // At 1.45 the pointer is already fading, from 1.4, while the list is still appearing, until 1.5.
  auto between = frameAt(1.45);
  EXPECT_GT(between.pointerOpacity, 0);
  EXPECT_LT(between.pointerOpacity, 1);
  EXPECT_GT(between.listAppearance, 0);
  EXPECT_LT(between.listAppearance, 1);

  auto arrived = frameAt(0.8);
  EXPECT_EQ(arrived.pointer.frame.origin, (platform::Point{21 - 4, 515 - 3}));

  EXPECT_EQ(frameAt(5.9).bannerOpacity, 0);
  // The banner starts 40 right of its final x: 588 + 40 = 628.
  EXPECT_EQ(frameAt(5.9).bannerOrigin, (platform::Point{628, 14}));
  EXPECT_EQ(frameAt(6.6).bannerOrigin, (platform::Point{588, 14}));
  EXPECT_EQ(frameAt(6.6).bannerOpacity, 1);
}

}  // namespace
}  // namespace orvane
