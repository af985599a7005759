// Where windows stand on a real X server without a window manager: a
// window the program places shows there, its content at the point asked
// for, and a move of its X window by someone else reaches the model as a
// move, with the screen it is on.
#include "platform/appkit/WindowScreenPosition.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <vector>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Screens.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

class MovingWindow : public Window {
 public:
  explicit MovingWindow(Rect contentRect) : Window(contentRect) {
    onMove = [this] { ++moves; };
  }
  int moves = 0;
};

// The content's top-left corner on the X screen.
std::pair<int, int> contentOnScreen(Window& window) {
  GtkWidget* content = window.backend()->widget();
  GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(content));
  Display* display = gdk_x11_display_get_xdisplay(gdk_surface_get_display(surface));
  graphene_point_t at = GRAPHENE_POINT_INIT(0, 0);
  const graphene_point_t zero = GRAPHENE_POINT_INIT(0, 0);
  if (!gtk_widget_compute_point(content, GTK_WIDGET(gtk_widget_get_native(content)), &zero, &at)) return {};
  int x = 0, y = 0;
  ::Window child = 0;
  XTranslateCoordinates(display, gdk_x11_surface_get_xid(surface), DefaultRootWindow(display), int(at.x), int(at.y),
                        &x, &y, &child);
  return {x, y};
}

TEST(WindowScreenPosition, APlacedWindowShowsThereAndFollowsItsXWindow) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  Display* x11 = gdk_x11_display_get_xdisplay(gdk);
  const int screenHeight = DisplayHeight(x11, DefaultScreen(x11));
  const std::vector<Rect> screens = screenVisibleFrames();
  ASSERT_FALSE(screens.empty());
  EXPECT_EQ(screens.front().size.height, screenHeight);
  windowBackendSetFactory(&gtkWindowBackendMake);

  MovingWindow window(makeRect(0, 0, 300, 200));
  // The model's y grows up from the bottom of the screen.
  window.setFrameOrigin({140, double(screenHeight) - 110 - 200});
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return contentOnScreen(window) == std::pair{140, 110}; }))
      << "shown at " << contentOnScreen(window).first << "," << contentOnScreen(window).second;
  EXPECT_TRUE(displayTestRunUntil([&] { return window.screenVisibleFrame() == screens.front(); }));

  // Moved by someone else: the model follows, and hears of it.
  const int before = window.moves;
  GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(window.backend()->widget()));
  XMoveWindow(x11, gdk_x11_surface_get_xid(surface), 400, 300);
  XFlush(x11);
  ASSERT_TRUE(displayTestRunUntil([&] { return window.contentRect().origin.x == 400; }));
  EXPECT_EQ(window.contentRect().origin.y, double(screenHeight) - 300 - 200);
  EXPECT_GT(window.moves, before);
  window.close();
  windowBackendSetFactory({});
}

// A manager that makes a framed window as big as the screen (full screen
// does) announces its frame with the new size, before GTK has laid the
// content out for it: the fit waits for that layout, and so never squeezes
// the window below the size it had.
TEST(WindowScreenPosition, AWindowMadeAsBigAsTheScreenIsFittedOnceItsContentIsLaidOut) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  GdkDisplay* gdk = gdk_display_get_default();
  if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
  Display* x11 = gdk_x11_display_get_xdisplay(gdk);
  const int screenWidth = DisplayWidth(x11, DefaultScreen(x11));
  const int screenHeight = DisplayHeight(x11, DefaultScreen(x11));
  windowBackendSetFactory(&gtkWindowBackendMake);

  Window window(makeRect(0, 0, 300, 200));
  std::vector<Size> sizes;
  window.onResize = [&] { sizes.push_back(window.contentRect().size); };
  window.setFrameOrigin({140, double(screenHeight) - 110 - 200});
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return contentOnScreen(window) == std::pair{140, 110}; }));
  GdkSurface* surface = gtk_native_get_surface(gtk_widget_get_native(window.backend()->widget()));
  const ::Window xid = gdk_x11_surface_get_xid(surface);
  const auto announceFrame = [&] {
    const long extents[] = {1, 1, 20, 5};
    XChangeProperty(x11, xid, XInternAtom(x11, "_NET_FRAME_EXTENTS", False), XA_CARDINAL, 32, PropModeReplace,
                    reinterpret_cast<const unsigned char*>(extents), 4);
  };
  announceFrame();
  XSync(x11, False);
  ASSERT_TRUE(displayTestRunUntil([&] { return window.screenVisibleFrame().has_value(); }));

  XMoveResizeWindow(x11, xid, 0, 0, unsigned(screenWidth), unsigned(screenHeight));
  announceFrame();
  XSync(x11, False);
  ASSERT_TRUE(displayTestRunUntil([&] { return window.contentRect().size.height > 200; }))
      << "the content stayed at " << window.contentRect().size.height;
  for (const Size& size : sizes) {
    EXPECT_GE(size.width, 300);
    EXPECT_GE(size.height, 200);
  }
  window.close();
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
