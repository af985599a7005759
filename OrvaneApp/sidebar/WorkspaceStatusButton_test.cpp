#include "OrvaneApp/sidebar/WorkspaceStatusButton.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/RailSidePanel.h"
#include "OrvaneApp/ui/SidebarLabel_test_util.h"
#include "platform/appkit/Window.h"

namespace orvane {
namespace {

using Kind = StatusMark::Kind;
using platform::Rect;

struct StatusDots : ::testing::Test {
  // Declared ahead of the window and button, so it exists before they are built and outlives them.
  sidebar_label_test::FixedTextMeasure measure;
  platform::Window window{Rect{{0, 0}, {300, 100}}};
  std::shared_ptr<WorkspaceStatusButton> button =
      std::make_shared<WorkspaceStatusButton>(Rect{{10, 10}, {60, 24}});
  int actions = 0;
  StatusDots() {
    window.contentView()->addSubview(button);
    button->action = [this] { ++actions; };
  }
  static std::vector<SidebarTextRun> text(std::string s) {
    return {{std::move(s), SidebarFont::system(12), SidebarColor::labelColor()}};
  }
};

TEST_F(StatusDots, MarksBecomeUnlabelledRingsInOrder) {
  const SidebarColor fg = SidebarColor::labelColor();
  button->setMarks(
      {StatusMark::notification(), StatusMark(Kind::working(), fg), StatusMark(Kind::still(), fg)});
  ASSERT_EQ(button->markViews().size(), 3u);
  EXPECT_EQ(button->markViews()[0]->mark()->color, SidebarColor::systemOrange());
  EXPECT_FALSE(button->markViews()[0]->mark()->label);
  // Three rings of 16 with two gaps of 2 between them: 52.
  EXPECT_EQ(button->indicatorSize().width, 3 * 16 + 2 * 2);
  const auto first = button->markViews()[0];
  button->setMarks({StatusMark(Kind::finished(), SidebarColor::systemRed())});
  ASSERT_EQ(button->markViews().size(), 1u);
  // The ring already there is given the new mark instead of being replaced, so the pointer stays
  // the same.
  EXPECT_EQ(button->markViews()[0], first);
  EXPECT_EQ(button->dots()->subviews().size(), 1u);
  button->setMarks({});
  EXPECT_EQ(button->indicatorSize().width, 0);
}

TEST_F(StatusDots, ThePopoverOpensOnlyWithTextAndFollowsIt) {
  platform::MouseEvent event{};
  // No hover text has been set, so entering opens nothing.
  button->mouseEntered(event);
  EXPECT_FALSE(button->detailsVisible());
  button->setHoverText(text("Needs input"));
  button->setHidden(true);
  button->mouseEntered(event);
  EXPECT_FALSE(button->detailsVisible());
  button->setHidden(false);
  button->mouseEntered(event);
  ASSERT_TRUE(button->detailsVisible());
  const auto panelShown = [&] { return button->detailsPanel() && button->detailsPanel()->isVisible(); };
  EXPECT_TRUE(panelShown());
  // Eleven characters at 6 each make 66, plus 10 on either side; one line of 14 gets 8 above and
  // below. The label's origin shows the same margins.
  EXPECT_EQ(button->details().contentSize, (platform::Size{66 + 20, 14 + 16}));
  EXPECT_EQ(button->detailLabel()->frame().origin, (platform::Point{10, 8}));
  // Changing the text resizes the open popover without another hover. The longer line, nine
  // characters, sets the width at 54, and two lines make 28.
  button->setHoverText(text("a\n2 working"));
  EXPECT_EQ(button->details().contentSize, (platform::Size{54 + 20, 28 + 16}));
  EXPECT_EQ(button->detailsPanel()->frame().size, (platform::Size{54 + 20, 28 + 16}));
  button->setHoverText({});
  EXPECT_FALSE(button->detailsVisible());
  EXPECT_FALSE(panelShown());
  button->setHoverText(text("x"));
  button->showDetails();
  button->mouseExited(event);
  EXPECT_FALSE(button->detailsVisible());
  button->showDetails();
  // Losing the window closes the popover, though no exit event arrives.
  button->removeFromSuperview();
  EXPECT_FALSE(button->detailsVisible());
}

TEST_F(StatusDots, AClickOnADotReachesTheButtonAndClosesThePopover) {
  button->setMarks({StatusMark(Kind::working(), SidebarColor::labelColor())});
  button->setHoverText(text("1 working"));
  button->showDetails();
  window.displayIfNeeded();
  button->layout();
  EXPECT_EQ(window.contentView()->hitTest({14, 20}), button.get());
  platform::MouseEvent down{};
  // The point of the hit test again, in window coordinates counted from the bottom: 100 - 80 = 20.
  down.locationInWindow = {14, 80};
  button->mouseDown(down);
  EXPECT_FALSE(button->detailsVisible());
  button->performClick();
  // One action in total, so the press above did not send one of its own.
  EXPECT_EQ(actions, 1);
  const std::vector<platform::TrackingArea> areas = button->trackingAreas();
  ASSERT_EQ(areas.size(), 1u);
  EXPECT_TRUE(areas[0].options & platform::kTrackingInVisibleRect);
}

}  // namespace
}  // namespace orvane
