// For tests of the blur hint: a window of the test's own on the X server
// (skipped without one), a way to announce the hint as a blurring window
// manager does, and a look at the window's hint.
#pragma once

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/windowserver/window_blur.h"

namespace orvane::windowserver {

class X11BlurTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (std::getenv("DISPLAY") == nullptr) GTEST_SKIP() << "no X11 display";
    display_ = XOpenDisplay(nullptr);
    if (display_ == nullptr) GTEST_SKIP() << "no X11 connection";
    const Window root = DefaultRootWindow(display_);
    window_ = X11Window{display_, XCreateSimpleWindow(display_, root, 0, 0, 10, 10, 0, 0, 0)};
    atom_ = XInternAtom(display_, "_KDE_NET_WM_BLUR_BEHIND_REGION", False);
  }
  void TearDown() override {
    if (display_ == nullptr) return;
    XDeleteProperty(display_, DefaultRootWindow(display_), atom_);
    XDestroyWindow(display_, window_.window);
    XCloseDisplay(display_);
  }

  // As KWin does: it owns the compositing manager's selection, and its
  // blur puts the hint's atom on the root window.
  void announce(bool compositing = true) {
    const long value = 0;
    XChangeProperty(display_, DefaultRootWindow(display_), atom_, XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(&value), 1);
    if (compositing) {
      XSetSelectionOwner(display_, XInternAtom(display_, "_NET_WM_CM_S0", False), window_.window,
                         CurrentTime);
    }
    XSync(display_, False);
  }

  bool hinted() {
    XSync(display_, False);
    Atom type = None;
    int format = 0;
    unsigned long items = 0;
    unsigned long after = 0;
    unsigned char* data = nullptr;
    XGetWindowProperty(display_, window_.window, atom_, 0, 16, False, AnyPropertyType, &type, &format, &items,
                       &after, &data);
    if (data != nullptr) XFree(data);
    return type == XA_CARDINAL;
  }

  Display* display_ = nullptr;
  X11Window window_;
  Atom atom_ = None;
};

}  // namespace orvane::windowserver
