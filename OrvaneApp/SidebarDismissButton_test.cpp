/*
 * Tests when the dismiss button shows and how it takes clicks, and how the count badge sizes and
 * redraws itself. The fixture places a button in a tracked row inside a window and supplies the
 * pointer position itself, so hovering is stepped by hand without a real mouse.
 */
#include "OrvaneApp/SidebarDismissButton.h"

#include <gtest/gtest.h>

#include "OrvaneApp/RailSidePanel.h"
#include "OrvaneApp/SidebarCountBadge.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::Rect;

struct DismissRow : ::testing::Test {
  platform::Window window{Rect{{0, 0}, {300, 200}}};
  // The button's callback captures the fixture and reads this on each call, so a test moves the
  // pointer by assigning here. Empty means there is no pointer position.
  std::optional<platform::Point> pointer;
  std::shared_ptr<platform::View> row = std::make_shared<platform::View>(Rect{{0, 100}, {300, 40}});
  std::shared_ptr<SidebarDismissButton> button =
      std::make_shared<SidebarDismissButton>([this](const platform::Window&) { return pointer; });
  DismissRow() {
    window.contentView()->addSubview(row);
    button->setFrame(Rect{{270, 10}, {16, 16}});
    row->addSubview(button);
    button->track(row);
  }
};

TEST_F(DismissRow, VisibleWhileHoveredFocusedOrAlwaysVisible) {
  EXPECT_EQ(button->alpha(), 0);
  // The row spans y 100 to 140 of the window, so (10, 120) is over the row though far from the
  // button, and (10, 20) is below it.
  pointer = platform::Point{10, 120};
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 1);
  pointer = platform::Point{10, 20};
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 0);

  button->mouseEntered();
  // With the flag set, the exit that follows must not hide the button; after the flag is cleared,
  // the same exit does.
  button->alwaysVisible = true;
  button->mouseExited();
  EXPECT_EQ(button->alpha(), 1);
  button->alwaysVisible = false;
  button->mouseExited();
  EXPECT_EQ(button->alpha(), 0);

  ASSERT_TRUE(window.makeFirstResponder(button.get()));
  EXPECT_EQ(button->alpha(), 1);
  button->mouseExited();
  EXPECT_EQ(button->alpha(), 1);
  // The pointer is back over the row before the focus leaves, so the button has to stay visible
  // for hovering alone.
  pointer = platform::Point{10, 120};
  window.makeFirstResponder(nullptr);
  // Lets work queued by the focus change run before the alpha is read.
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(button->alpha(), 1);
  pointer.reset();
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 0);
}

TEST_F(DismissRow, OnlyTheSidePanelTakesTheFirstClick) {
  int dismissed = 0;
  button->onDismiss = [&] { ++dismissed; };
  EXPECT_FALSE(button->acceptsFirstMouse());
  platform::MouseEvent inside;
  // Converts the middle of the 16 by 16 button to window coordinates, which is what a mouse event
  // carries.
  inside.locationInWindow = button->convertPointTo({8, 8}, nullptr);
  button->mouseUp(inside);
  EXPECT_EQ(dismissed, 1);

  auto content = std::make_shared<platform::View>(Rect{{0, 0}, {100, 40}});
  RailSidePanel panel(content, true);
  auto inPanel = std::make_shared<SidebarDismissButton>();
  content->addSubview(inPanel);
  // The same kind of button accepts the first click once it sits in the side panel's content; the
  // one in the plain window above does not.
  EXPECT_TRUE(inPanel->acceptsFirstMouse());
  inPanel->dismiss();  // no callback set: nothing happens
}

TEST(SidebarCountBadgeTest, CircleForShortTextsCapsuleForLongOnes) {
  // A measurer of 7.2 per character keeps the sizes independent of fonts. "123" measures 21.6,
  // which becomes 22, and 12 more make the badge 34 wide.
  SidebarCountBadge badge(Rect{{0, 0}, {18, 18}}, [](const std::string& text) { return 7.2 * text.size(); });
  EXPECT_EQ(badge.idealSize(), (platform::Size{18, 18}));
  badge.setText("123");
  EXPECT_EQ(badge.idealSize(), (platform::Size{22 + 12, 18}));
  // Half of the height of 18, which makes the ends full half circles.
  EXPECT_EQ(badge.capsuleRadius(), 9);

  platform::Window window(Rect{{0, 0}, {100, 100}});
  auto shown = std::make_shared<SidebarCountBadge>(Rect{{0, 0}, {18, 18}});
  window.contentView()->addSubview(shown);
  shown->setText("3");
  window.displayIfNeeded();
  // The display call has cleared the redraw flag, so this shows that setting an equal text does
  // not raise it. Setting an equal colour name below does.
  shown->setText("3");
  EXPECT_FALSE(shown->needsDisplay());
  shown->setColorName(shown->colorName());
  EXPECT_TRUE(shown->needsDisplay());
}

}  // namespace
}  // namespace orvane
