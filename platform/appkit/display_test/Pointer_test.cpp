// The pointer over a shown window, moved and clicked through XTEST: the
// shapes views ask for, the areas that hear it move, and clicks counted
// with the desktop's double-click time.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <string>
#include <vector>

#include "pkg/macos/double_click.h"
#include "platform/appkit/Application.h"
#include "platform/appkit/DoubleClickInterval.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

// Xlib's macros last, so that they reach nothing above.
#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>
#include <gdk/x11/gdkx.h>

namespace orvane::platform {
namespace {

// Text with a link in its bottom-left corner, hovered as a terminal is.
class LinkView : public View {
 public:
  using View::View;
  // The rectangles overlap in the corner, and there the later one has to win: the tests expect the
  // hand at (20, 20), which lies in both. The view's y grows upwards, so the 50 by 50 square at
  // the origin is the bottom-left corner.
  std::vector<CursorRect> cursorRects() const override {
    return {{0, 0, bounds().size.width, bounds().size.height, Cursor::iBeam}, {0, 0, 50, 50, Cursor::pointingHand}};
  }
  // The area's own rectangle is empty; kTrackingInVisibleRect makes it cover whatever part of the
  // view is visible instead.
  std::vector<TrackingArea> trackingAreas() const override {
    return {{{}, kTrackingMouseEnteredAndExited | kTrackingMouseMoved | kTrackingActiveAlways | kTrackingInVisibleRect,
             nullptr}};
  }
  void mouseEntered(const MouseEvent&) override { ++entered; }
  void mouseMoved(const MouseEvent& e) override { moves.push_back(e.locationInWindow); }
  void mouseDown(const MouseEvent& e) override { clicks.push_back(e.clickCount); }
  int entered = 0;
  std::vector<Point> moves;
  std::vector<int> clicks;
};

// Shows a real GTK window filled by one LinkView and feeds the X server fake input, which comes
// back through GDK as ordinary events. Since the view starts at the window's origin, window and
// view coordinates agree.
class Pointer : public ::testing::Test {
 protected:
  void SetUp() override {
    if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
    GdkDisplay* gdk = gdk_display_get_default();
    if (!GDK_IS_X11_DISPLAY(gdk)) GTEST_SKIP() << "needs GTK on X11";
    // Borrowed from GDK, which keeps ownership of the connection, so TearDown does not close it.
    x_ = gdk_x11_display_get_xdisplay(gdk);
    // Has to come before the Window is made, because the test relies on its backend being the GTK
    // one with a widget.
    windowBackendSetFactory(&gtkWindowBackendMake);
    window_ = std::make_unique<Window>(makeRect(0, 0, 300, 200));
    view_ = std::make_shared<LinkView>(makeRect(0, 0, 300, 200));
    window_->contentView()->addSubview(view_);
    window_->makeKeyAndOrderFront();
    root_ = window_->backend()->widget();
    // Being mapped is not enough: moveTo converts widget coordinates, which needs a finished
    // layout, hence the check for a width.
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(root_) && gtk_widget_get_width(root_) > 0; }));
  }
  void TearDown() override {
    view_.reset();
    window_.reset();
    windowBackendSetFactory({});
  }
  // To a point of the widget, from its top-left corner.
  void moveTo(int x, int y) {
    // The point goes through three spaces: from the widget to its native widget, then by the
    // surface transform to the surface, whose origin can differ from the widget's, and last from
    // the X window to the root window, where XTEST expects it.
    GtkNative* native = gtk_widget_get_native(root_);
    double sx = 0, sy = 0, wx = 0, wy = 0;
    gtk_native_get_surface_transform(native, &sx, &sy);
    gtk_widget_translate_coordinates(root_, GTK_WIDGET(native), x, y, &wx, &wy);
    int rx = 0, ry = 0;
    ::Window child = 0;
    XTranslateCoordinates(x_, gdk_x11_surface_get_xid(gtk_native_get_surface(native)), DefaultRootWindow(x_),
                          int(wx + sx), int(wy + sy), &rx, &ry, &child);
    XTestFakeMotionEvent(x_, -1, rx, ry, CurrentTime);
    // Waits until the server has handled the motion. False leaves the queued events in place,
    // since GDK still has to read them from this same connection.
    XSync(x_, False);
  }
  // Clicks wherever the pointer is, so a test calls moveTo first.
  void click() {
    XTestFakeButtonEvent(x_, 1, True, CurrentTime);
    XTestFakeButtonEvent(x_, 1, False, CurrentTime);
    XSync(x_, False);
  }
  // Gives an empty string when no cursor is set or when the cursor has no name, as one made from
  // an image does not.
  std::string shape() const {
    GdkCursor* cursor = gtk_widget_get_cursor(root_);
    return cursor != nullptr && gdk_cursor_get_name(cursor) != nullptr ? gdk_cursor_get_name(cursor) : "";
  }

  Display* x_ = nullptr;
  std::unique_ptr<Window> window_;
  std::shared_ptr<LinkView> view_;
  GtkWidget* root_ = nullptr;
};

TEST_F(Pointer, HoveringPicksTheShapeAndTheAreaHearsMotionWithoutAButton) {
  moveTo(150, 50);
  ASSERT_TRUE(displayTestRunUntil([&] { return !view_->moves.empty(); }));
  EXPECT_EQ(view_->entered, 1);
  // The widget counts y down from the top and the window up from the bottom: 50 down in a height
  // of 200 is 200 - 50 = 150.
  EXPECT_EQ(view_->moves.back(), (Point{150, 150}));
  EXPECT_EQ(shape(), "text");
  moveTo(20, 180);  // over the link, bottom-left
  ASSERT_TRUE(displayTestRunUntil([&] { return shape() == "pointer"; })) << shape();

  window_->hideCursorUntilMouseMoves();
  EXPECT_EQ(shape(), "none");
  // Two pixels make it a real motion while staying over the link, so the shape to come back is the
  // hand and not the text beam.
  moveTo(22, 180);
  EXPECT_TRUE(displayTestRunUntil([&] { return shape() == "pointer"; })) << shape();
}

TEST_F(Pointer, ClicksCountWithTheDesktopsDoubleClickTime) {
  GtkSettings* settings = gtk_settings_get_default();
  moveTo(100, 100);
  ASSERT_TRUE(displayTestRunUntil([&] { return !view_->moves.empty(); }));
  struct Case {
    int milliseconds;
    std::vector<int> counts;
  } cases[] = {{5000, {1, 2}}, {1, {1, 1}}};
  // Clicks come about 50 ms apart: within 5000 ms the second counts as 2, beyond 1 ms it counts as
  // 1 again. The long interval has to go first, because the 100 ms pause between the cases ends a
  // series only under the short one.
  for (const Case& c : cases) {
    g_object_set(settings, "gtk-double-click-time", c.milliseconds, nullptr);
    EXPECT_DOUBLE_EQ(doubleClickIntervalSeconds(), c.milliseconds / 1000.0);
    const auto provider = plinket::macos::double_click_interval_provider();
    ASSERT_TRUE(provider.has_value()) << "the engine's click counting asks the desktop";
    EXPECT_DOUBLE_EQ(provider->seconds(provider->ctx), c.milliseconds / 1000.0);
    view_->clicks.clear();
    click();
    displayTestRunFor(50);
    click();
    ASSERT_TRUE(displayTestRunUntil([&] { return view_->clicks.size() == 2; }));
    EXPECT_EQ(view_->clicks, c.counts) << c.milliseconds;
    displayTestRunFor(100);  // the next series starts afresh
  }
  // The settings object is shared by the whole process, so the interval would otherwise stay at 1
  // ms for tests that run later.
  g_object_set(settings, "gtk-double-click-time", 400, nullptr);
}

}  // namespace
}  // namespace orvane::platform
