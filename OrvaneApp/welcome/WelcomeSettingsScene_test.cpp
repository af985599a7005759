/*
 * Samples the settings slide's frame at single moments and checks the story it tells. One test
 * follows the choices and the search, the other the pointer's position, press and fade. Many
 * samples sit right at a change, so moving a time in the scene means moving it here.
 */
#include "OrvaneApp/welcome/WelcomeSettingsScene.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using SettingsScene = WelcomeSettingsScene;

SettingsScene::Frame settingsAt(double t) {
  WelcomeDemo demo;
  demo.slide = WelcomeSlide::settings;
  demo.elapsed = t;
  return SettingsScene::frame(demo);
}

TEST(WelcomeSettingsScene, APointerPicksAThemeOpensTextAndCursorAndSearches) {
  // 1.6 and 1.7 lie on either side of the change, which shows that the start time itself counts as
  // changed.
  EXPECT_EQ(settingsAt(1.6).selectedTheme, 0u);
  EXPECT_EQ(settingsAt(1.7).selectedTheme, 1u);
  EXPECT_EQ(settingsAt(4.2).page, SettingsScene::Page::themes);
  EXPECT_EQ(settingsAt(4.3).page, SettingsScene::Page::textAndCursor);
  EXPECT_EQ(settingsAt(4.3).selectedPage, 1u);
  EXPECT_EQ(settingsAt(6.4).cursorStyle, 0u);
  EXPECT_EQ(settingsAt(6.5).cursorStyle, 1u) << "block becomes bar";

  const SettingsScene::Frame started = settingsAt(8.3);
  EXPECT_TRUE(started.searching);
  // The search opens at 8.3 but typing starts at 8.6 and results at 9.2, so both are still empty.
  EXPECT_EQ(started.searchText, "");
  EXPECT_EQ(started.shownResults, 0u);
  EXPECT_EQ(settingsAt(9.1).searchText, "no");
  EXPECT_EQ(settingsAt(9.6).searchText, "notif");
  EXPECT_EQ(settingsAt(12).shownResults, 7u);
  // The end time is exclusive: 15.4 is already outside the search.
  EXPECT_FALSE(settingsAt(15.4).searching);
  EXPECT_EQ(settingsAt(15.4).page, SettingsScene::Page::textAndCursor);
}

TEST(WelcomeSettingsScene, ThePointerTravelsToEachTargetAndFades) {
  EXPECT_DOUBLE_EQ(settingsAt(0.05).pointerOpacity, 0);
  EXPECT_DOUBLE_EQ(settingsAt(9.5).pointerOpacity, 0);
  // At rest on the second theme row, and on the search field.
  const auto theme = WelcomeDemo::pointer({371, 356});
  // The first leg ends at 1.3 and the next starts at 3.2, so the pointer is at rest here.
  EXPECT_DOUBLE_EQ(settingsAt(1.4).pointer.frame.origin.x, theme.frame.origin.x);
  EXPECT_DOUBLE_EQ(settingsAt(1.4).pointer.frame.origin.y, theme.frame.origin.y);
  EXPECT_LT(settingsAt(1.68).pointer.scale, 1) << "pressed";
  EXPECT_DOUBLE_EQ(settingsAt(8.6).pointer.frame.origin.x, WelcomeDemo::pointer({100, 95}).frame.origin.x);
}

}  // namespace
}  // namespace orvane
