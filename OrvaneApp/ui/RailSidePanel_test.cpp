/*
 * Checks the defaults for clicks and keyboard, and that a second show moves the panel without
 * ordering it in again.
 */
#include "OrvaneApp/ui/RailSidePanel.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::Rect;

TEST(RailSidePanelTest, InteractivityDecidesClicksAndKeyByDefault) {
  RailSidePanel passive(std::make_shared<platform::View>(), false);
  EXPECT_TRUE(passive.ignoresMouseEvents());
  EXPECT_FALSE(passive.canBecomeKey());
  RailSidePanel interactive(std::make_shared<platform::View>(), true);
  EXPECT_FALSE(interactive.ignoresMouseEvents());
  EXPECT_TRUE(interactive.canBecomeKey());
  // The third argument overrides the default: this panel takes clicks but leaves the keyboard
  // where it is.
  RailSidePanel strip(std::make_shared<platform::View>(), true, false);
  EXPECT_FALSE(strip.canBecomeKey());
}

TEST(RailSidePanelTest, ShowingAVisiblePanelOnlyMovesIt) {
  platform::Window parent(Rect{{0, 0}, {800, 600}});
  auto content = std::make_shared<platform::View>(Rect{{12, 10}, {260, 40}});
  RailSidePanel panel(content, false);
  EXPECT_FALSE(panel.isVisible());
  panel.show(parent, Rect{{300, 200}, {284, 60}});
  panel.show(parent, Rect{{310, 220}, {284, 80}});
  EXPECT_EQ(panel.timesOrderedIn(), 1);
  EXPECT_EQ(panel.frame(), (Rect{{310, 220}, {284, 80}}));
  // The background grows with the panel, while the content inside keeps the frame its owner gave
  // it.
  EXPECT_EQ(panel.contentView()->frame().size, (platform::Size{284, 80}));
  EXPECT_EQ(content->frame(), (Rect{{12, 10}, {260, 40}}));
  panel.hide();
  EXPECT_FALSE(panel.isVisible());
  // Hiding cleared the parent, so the same parent and frame now count as a second ordering in.
  panel.show(parent, Rect{{310, 220}, {284, 80}});
  EXPECT_EQ(panel.timesOrderedIn(), 2);
  EXPECT_EQ(panel.parent(), &parent);
}

}  // namespace
}  // namespace orvane
