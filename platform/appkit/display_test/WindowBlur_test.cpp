// The blur hint on a real GTK window in a virtual X server, which has no
// window manager: only once a compositing manager is there and announces
// the hint on the root window is the window's hint set.
#include "platform/appkit/WindowBlur.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/windowserver/window_blur.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

TEST(WindowBlur, TheEnginesResolverFindsTheWindowGdkMade) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  Display* x11 = gdk_x11_display_get_xdisplay(gdk);
  windowBlurInstallResolver();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  EXPECT_FALSE(windowserver::window_blur_resolve(&window)) << "not shown yet";
  window.makeKeyAndOrderFront();
  GtkWidget* root = window.backend()->widget();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root); }));

  std::optional<windowserver::X11Window> found = windowserver::window_blur_resolve(&window);
  ASSERT_TRUE(found);
  EXPECT_EQ(found->window, gdk_x11_surface_get_xid(gtk_native_get_surface(gtk_widget_get_native(root))));
  EXPECT_FALSE(windowBlurSupported(window));

  const Atom hint = XInternAtom(x11, "_KDE_NET_WM_BLUR_BEHIND_REGION", False);
  const long announced = 0;
  XChangeProperty(x11, DefaultRootWindow(x11), hint, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(&announced), 1);
  XSetSelectionOwner(x11, XInternAtom(x11, "_NET_WM_CM_S0", False), found->window, CurrentTime);
  XSync(x11, False);
  EXPECT_TRUE(windowBlurSupported(window));
  EXPECT_TRUE(windowserver::window_blur_set(*found, 20));
  Atom type = None;
  int format = 0;
  unsigned long items = 0;
  unsigned long after = 0;
  unsigned char* data = nullptr;
  XGetWindowProperty(x11, found->window, hint, 0, 16, False, AnyPropertyType, &type, &format, &items, &after,
                     &data);
  if (data != nullptr) XFree(data);
  EXPECT_EQ(type, XA_CARDINAL);
  XDeleteProperty(x11, DefaultRootWindow(x11), hint);
  windowserver::window_blur_set_resolver(nullptr);
  window.close();
}

}  // namespace
}  // namespace orvane::platform
