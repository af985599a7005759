/*
 * Tests the secure input badge through the values it exposes, such as its layer colour, frames,
 * tool tip, popped menu and animations, without painting it. The layout test sets the label and
 * icon sizes by hand, so its numbers don't depend on installed fonts. The motion test swaps shared
 * state, the media clock and the motion settings, and resets both at its end.
 */
#include "OrvaneApp/ui/SecureInputBadge.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/AmbientMotion.h"

namespace orvane {
namespace {

TEST(SecureInputBadgeLook, TintFollowsTheTerminalBackground) {
  const CanvasColor black = SecureInputBadge::fill({0, 0, 0, 1});
  EXPECT_NEAR(black[2], 0.24, 1e-12);
  const CanvasColor white = SecureInputBadge::fill({1, 1, 1, 1});
  EXPECT_NEAR(white[0], 1 - 0.16, 1e-12);
  EXPECT_NEAR(white[2], 1, 1e-12);

  SecureInputBadge badge;
  const int repaints = badge.repaints();
  badge.setTerminalBackground(SecureInputBadge::kTextBackground);
  // A fresh badge already stands on kTextBackground, so setting that colour again must not
  // repaint.
  EXPECT_EQ(badge.repaints(), repaints);
  badge.setTerminalBackground({0, 0, 0, 1});
  EXPECT_EQ(badge.repaints(), repaints + 1);
  EXPECT_EQ(badge.layer().backgroundColor, black);
}

TEST(SecureInputBadgeLook, SizeAndLayout) {
  SecureInputBadge badge;
  badge.labelSize = {60.5, 13};
  badge.iconSize = {10, 12};
  // The label starts at 6 + 10 + 4 = 20 and ends at 80.5, so a width of 89 leaves 8.5 after it.
  // The height is 13 + 6 = 19, which centres the icon at (19 - 12) / 2 = 3.5.
  EXPECT_EQ(badge.intrinsicContentSize(), (platform::Size{89, 19}));
  badge.setFrame(platform::makeRect(0, 0, 89, 19));
  badge.layout();
  EXPECT_EQ(badge.iconFrame(), platform::makeRect(6, 3.5, 10, 12));
  EXPECT_EQ(badge.labelFrame(), platform::makeRect(20, 3, 60.5, 13));
}

TEST(SecureInputBadgeMenu, OnlyAManualBadgeOffersToTurnItOff) {
  SecureInputBadge badge;
  int turnedOff = 0;
  badge.onTurnOff = [&] { ++turnedOff; };
  for (const auto& item : badge.explanationMenu()) EXPECT_FALSE(item.action) << item.title;
  badge.setManual(true);
  EXPECT_NE(badge.toolTip().find("You turned it on"), std::string::npos);
  badge.setFrame(platform::makeRect(0, 0, 89, 19));
  badge.mouseDown({});
  ASSERT_TRUE(badge.poppedMenu);
  // The menu's point lies 4 past the badge's height: 19 + 4 = 23.
  EXPECT_EQ(badge.poppedMenu->second, (platform::Point{0, 23}));
  const auto& items = badge.poppedMenu->first;
  ASSERT_EQ(items.size(), 3u);
  EXPECT_EQ(items[2].title, "Turn Off Secure Input");
  items[2].action();
  EXPECT_EQ(turnedOff, 1);
  badge.setManual(false);
  EXPECT_NE(badge.toolTip().find("password prompt"), std::string::npos);
}

TEST(SecureInputBadgeMotion, EntranceOnlyWhenAllowed) {
  auto clock = std::make_shared<platform::TestMediaClock>();
  platform::MediaClock::install(clock);
  SecureInputBadge badge;
  badge.setHidden(true);
  badge.show();
  EXPECT_FALSE(badge.isHidden());
  EXPECT_TRUE(badge.layer().hasAnimation("entranceFade"));
  badge.hide();
  EXPECT_FALSE(badge.layer().hasAnimation("entranceFade"));
  // The desktop asks for less motion.
  const AmbientMotion::System saved = AmbientMotion::system();
  // system() hands out the shared settings by reference, so this override would reach later tests
  // if the saved copy were not put back.
  AmbientMotion::system().reduceMotion = [] { return true; };
  badge.show();
  EXPECT_FALSE(badge.isHidden());
  EXPECT_FALSE(badge.layer().hasAnimation("entrance"));
  AmbientMotion::system() = saved;
  platform::MediaClock::install(nullptr);
}

}  // namespace
}  // namespace orvane
