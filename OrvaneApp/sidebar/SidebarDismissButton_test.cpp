/*
 * Puts the button in a row of a real window and checks its alpha and its dismissal without moving
 * a pointer. The fixture's pointer variable answers the button's location query, so a test changes
 * it and then calls refreshHover() or lets the main loop run.
 */
#include "OrvaneApp/sidebar/SidebarDismissButton.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::Rect;

struct DismissRow : ::testing::Test {
  platform::Window window{Rect{{0, 0}, {300, 200}}};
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
  // The row covers y from 100 to 140, so a pointer at 120 is over it and one at 20 is not.
  pointer = platform::Point{10, 120};
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 1);
  pointer = platform::Point{10, 20};
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 0);

  button->mouseEntered();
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
  pointer = platform::Point{10, 120};
  window.makeFirstResponder(nullptr);
  // Losing focus only queues the hover check on the main queue, so the loop has to run before the
  // alpha means anything. The pointer is over the row again, which keeps the button visible.
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(button->alpha(), 1);
  pointer.reset();
  button->refreshHover();
  EXPECT_EQ(button->alpha(), 0);
}

TEST_F(DismissRow, AReleaseInsideDismisses) {
  int dismissed = 0;
  button->onDismiss = [&] { ++dismissed; };
  platform::MouseEvent inside;
  // The middle of the 16 by 16 button, converted because events carry window coordinates.
  inside.locationInWindow = button->convertPointTo({8, 8}, nullptr);
  button->mouseUp(inside);
  EXPECT_EQ(dismissed, 1);

  auto unset = std::make_shared<SidebarDismissButton>();
  row->addSubview(unset);
  unset->dismiss();  // no callback set: nothing happens
}

}  // namespace
}  // namespace orvane
