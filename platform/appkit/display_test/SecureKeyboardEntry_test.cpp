// Secure keyboard entry on the virtual X server: while it is on, another
// X client can neither grab the keyboard nor get its keys, and our window
// still types.
#include "platform/appkit/SecureKeyboardEntry.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/appkit/display_test/display_test_window.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <X11/keysym.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

TEST(SecureKeyboardEntryDisplay, GrabsTheKeyboardForTheKeyWindowWhileAskedFor) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  ASSERT_TRUE(SecureKeyboardEntry::isAvailable());
  Display* x = gdk_x11_display_get_xdisplay(gdk);
  // Another program: a client of its own with a window of its own.
  Display* other = XOpenDisplay(gdk_display_get_name(gdk));
  ASSERT_NE(other, nullptr);
  const ::Window otherWindow = XCreateSimpleWindow(other, DefaultRootWindow(other), 0, 0, 10, 10, 0, 0, 0);
  XMapWindow(other, otherWindow);
  XSync(other, False);
  const auto otherCanGrab = [&] {
    const int result = XGrabKeyboard(other, otherWindow, False, GrabModeAsync, GrabModeAsync, CurrentTime);
    if (result == GrabSuccess) XUngrabKeyboard(other, CurrentTime);
    XSync(other, False);
    return result == GrabSuccess;
  };

  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    Window window(makeRect(0, 0, 200, 100));
    auto view = std::make_shared<DisplayTestTypingView>(makeRect(0, 0, 200, 100));
    ASSERT_TRUE(displayTestShowFocused(window, *view));
    const ::Window ours = displayTestXWindow(window);

    SecureKeyboardEntry::setEnabled(true);
    EXPECT_TRUE(SecureKeyboardEntry::isActive());
    EXPECT_FALSE(otherCanGrab());
    displayTestRunFor(100);
    EXPECT_TRUE(window.isKeyWindow()) << "the grab does not take the window's focus";
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_a), True, CurrentTime);
    XTestFakeKeyEvent(x, XKeysymToKeycode(x, XK_a), False, CurrentTime);
    XSync(x, False);
    EXPECT_TRUE(displayTestRunUntil([&] { return view->typed == "a"; }));

    // Another program taking the focus gets the keyboard back.
    XSetInputFocus(other, otherWindow, RevertToParent, CurrentTime);
    XSync(other, False);
    ASSERT_TRUE(displayTestRunUntil([&] { return !window.isKeyWindow(); }));
    EXPECT_FALSE(SecureKeyboardEntry::isActive());
    EXPECT_TRUE(otherCanGrab());
    XSetInputFocus(x, ours, RevertToParent, CurrentTime);
    ASSERT_TRUE(displayTestRunUntil([&] { return window.isKeyWindow(); }));
    EXPECT_TRUE(SecureKeyboardEntry::isActive()) << "back in front, the grab returns";

    SecureKeyboardEntry::setEnabled(false);
    EXPECT_FALSE(SecureKeyboardEntry::isActive());
    EXPECT_TRUE(otherCanGrab());
    window.close();
  }
  windowBackendSetFactory({});
  XCloseDisplay(other);
}

}  // namespace
}  // namespace orvane::platform
