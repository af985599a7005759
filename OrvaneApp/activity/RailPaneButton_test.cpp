/*
 * Checks how urgency and progress become a ring mark, and what a button derives from the pane it
 * is given. The buttons have no owner or superview, so set() and click() run here without reaching
 * either.
 */
#include "OrvaneApp/activity/RailPaneButton.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using Progress = TerminalSessionMetadata::Progress;
using Kind = RailStatusMark::Kind;

TEST(RailPaneButtonTest, MarksByUrgency) {
  Progress forty{Progress::State::normal, 40};
  // Forty percent matters only to the running pane; the same value passed with `needsYou` or
  // `other` changes nothing.
  EXPECT_EQ(RailStatusMark::of(ActivityUrgency::running, forty)->kind, Kind::progress);
  EXPECT_EQ(RailStatusMark::of(ActivityUrgency::running, std::nullopt)->kind, Kind::working);
  EXPECT_FALSE(RailStatusMark::of(ActivityUrgency::running, std::nullopt)->color);
  EXPECT_EQ(RailStatusMark::of(ActivityUrgency::failed, std::nullopt)->color, StatusColor::red);
  EXPECT_EQ(RailStatusMark::of(ActivityUrgency::needsYou, forty)->kind, Kind::needsInput);
  EXPECT_FALSE(RailStatusMark::of(ActivityUrgency::other, forty));
}

TEST(RailPaneButtonTest, IconTintAndAccessibility) {
  RailPaneButton button;
  SidebarRailView::Pane pane;
  pane.icon =
      WorkspaceTerminalIcon{PaneIcon::rowIcon({std::nullopt, std::nullopt, "book", std::nullopt, false})};
  pane.detail = "~/src";
  pane.mark = ActivityUrgency::failed;
  button.set(pane, false);
  EXPECT_TRUE(button.faint());
  EXPECT_TRUE(button.tint());
  // Detail and state word are joined with a comma.
  EXPECT_EQ(button.accessibilityValue(), "~/src, failed");
  pane.detail = "";
  pane.mark = ActivityUrgency::other;
  pane.icon =
      WorkspaceTerminalIcon{PaneIcon::rowIcon({std::nullopt, std::nullopt, "terminal.fill", "zz", true})};
  // The same button is filled a second time, which shows that the tint, faintness, ring and value
  // of the first pane don't linger. It is set as dark, so the image must be the icon's dark one.
  button.set(pane, true);
  EXPECT_EQ(button.accessibilityValue(), "");
  EXPECT_FALSE(button.ring());
  EXPECT_FALSE(button.faint());
  EXPECT_FALSE(button.tint());
  EXPECT_EQ(button.image(), pane.icon.icon.dark);

  // A pane whose view is gone shows, but a click does nothing.
  button.click();
}

}  // namespace
}  // namespace orvane
