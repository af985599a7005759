// The screens as the virtual display has them.
#include "platform/appkit/Screen.h"

#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include "platform/appkit/Application.h"

namespace orvane::platform {
namespace {

// The virtual display's one screen, as the desktop reports it: its frame
// from the origin, all of it left to windows, at scale one.
TEST(ScreenDisplay, TheVirtualScreenIsTheOneScreen) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  const std::vector<Screen> screens = Screen::screens();
  ASSERT_EQ(screens.size(), 1u);
  Display* display = XOpenDisplay(nullptr);
  ASSERT_NE(display, nullptr);
  const Rect whole{{0, 0}, {double(DisplayWidth(display, 0)), double(DisplayHeight(display, 0))}};
  XCloseDisplay(display);
  EXPECT_EQ(screens[0].frame, whole);
  EXPECT_EQ(screens[0].visibleFrame, whole) << "no panel takes any of it";
  EXPECT_EQ(screens[0].backingScaleFactor, 1);
}

}  // namespace
}  // namespace orvane::platform
