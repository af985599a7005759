// A layer's new frame on a shown window, between the frame clock's paints.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/FilledFrame_test_util.h"
#include "platform/appkit/GraphicsContext.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_window.h"
#include "platform/iosurface/frame.h"
#include "platform/quartzcore/Layer.h"

namespace orvane::platform {
namespace {

constexpr uint32_t kBlue = 0xff0000ff, kGreen = 0xff00ff00;

// Another part of the window whose drawing brings a paint of the clock.
class ChangingView : public View {
 public:
  using View::View;
  void draw(const Rect&) override {
    if (cairo_t* cr = GraphicsContext::current()) {
      cairo_set_source_rgb(cr, shade, 0, 0);
      cairo_paint(cr);
    }
  }
  double shade = 1;
};

// The X server's picture of the window.
struct Picture {
  ::Display* display;
  ::Window window;
  std::vector<unsigned long> pixels;
  int width = 0, height = 0;

  static Picture of(const Window& model) {
    GtkWidget* root = model.backend()->widget();
    Picture picture{gdk_x11_display_get_xdisplay(gtk_widget_get_display(root)), displayTestXWindow(model), {}};
    XWindowAttributes attributes;
    XGetWindowAttributes(picture.display, picture.window, &attributes);
    picture.width = attributes.width;
    picture.height = attributes.height;
    XImage* image = XGetImage(picture.display, picture.window, 0, 0, picture.width, picture.height, AllPlanes, ZPixmap);
    if (image == nullptr) return picture;
    for (int y = 0; y < picture.height; ++y)
      for (int x = 0; x < picture.width; ++x) picture.pixels.push_back(XGetPixel(image, x, y) & 0xffffff);
    XDestroyImage(image);
    return picture;
  }
  unsigned long at(int x, int y) const { return pixels.empty() ? 0 : pixels[size_t(y) * size_t(width) + size_t(x)]; }
};

struct PaintCounts {
  int begun = 0, ended = 0;
  gint64 lastEnded = 0;
};

// A frame in place of another that comes just after a paint of another
// part (a turning ring's) shows before the clock's next paint, with the
// pixels that paint shows too; a second one within the refresh waits for
// the clock, so frames faster than the refresh keep its pace.
TEST(GtkWindowBackend, AFrameJustAfterAnotherPaintShowsBeforeTheClocksNextPaintAndAFasterOneWaits) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    Window window(makeRect(0, 0, 200, 100));
    auto terminal = std::make_shared<View>(makeRect(0, 0, 100, 100));
    auto layer = std::make_shared<Layer>();
    iosurface::Frame* blue = filledFrame(100, 100, kBlue);
    iosurface::Frame* green = filledFrame(100, 100, kGreen);
    terminal->setLayer(layer);
    layer->setContents(blue);
    auto ring = std::make_shared<ChangingView>(makeRect(100, 0, 100, 100));
    window.contentView()->addSubview(terminal);
    window.contentView()->addSubview(ring);
    window.makeKeyAndOrderFront();
    GtkWidget* widget = window.backend()->widget();
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(widget); }));
    GskRenderer* gsk = gtk_native_get_renderer(gtk_widget_get_native(widget));
    if (gsk == nullptr || !GSK_IS_CAIRO_RENDERER(gsk)) GTEST_SKIP() << "GTK draws this window with GL";
    ASSERT_TRUE(displayTestRunUntil([&] { return Picture::of(window).at(50, 50) == (kBlue & 0xffffff); }));
    PaintCounts counts;
    GdkFrameClock* clock = gtk_widget_get_frame_clock(widget);
    g_signal_connect(clock, "before-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer c) { ++static_cast<PaintCounts*>(c)->begun; }), &counts);
    g_signal_connect(clock, "after-paint", G_CALLBACK(+[](GdkFrameClock*, gpointer c) {
                       auto* paints = static_cast<PaintCounts*>(c);
                       ++paints->ended;
                       paints->lastEnded = g_get_monotonic_time();
                     }),
                     &counts);
    // The window's clock stands still but where the test moves it, so that
    // a loaded machine's delays do not change what the window decides.
    static long long now;
    now = g_get_monotonic_time();
    gtkWindowBackendSetFrameTimer(+[] { return now; });
    for (int attempt = 0; attempt < 3; ++attempt) {
      now += 1'000'000;
      ring->shade = ring->shade == 1 ? 0.5 : 1;
      ring->setNeedsDisplay();
      const int ended = counts.ended;
      ASSERT_TRUE(displayTestRunUntil([&] { return counts.ended > ended; }));
      // A millisecond after the ring's paint, a frame in place of another.
      now += 1'000;
      iosurface::Frame* next = layer->contents() == blue ? green : blue;
      const unsigned long shows = (next == blue ? kBlue : kGreen) & 0xffffff;
      const int begun = counts.begun;
      layer->setContents(next);
      ASSERT_TRUE(displayTestRunUntil([&] { return counts.begun > begun || Picture::of(window).at(50, 50) == shows; }));
      EXPECT_EQ(counts.begun, begun) << "the frame waited for the clock's next paint";
      const Picture early = Picture::of(window);
      EXPECT_EQ(early.at(50, 50), shows);
      // The second frame within the refresh: the clock's paint brings it.
      now += 1'000;
      iosurface::Frame* back = next == blue ? green : blue;
      const unsigned long before = Picture::of(window).at(50, 50);
      bool shownEarly = false;
      const int paints = counts.ended;
      layer->setContents(back);
      ASSERT_TRUE(displayTestRunUntil([&] {
        if (counts.begun > begun) return true;
        shownEarly |= Picture::of(window).at(50, 50) != before;
        return false;
      }));
      EXPECT_FALSE(shownEarly) << "a second frame within the refresh did not wait for the clock";
      // Its paint ends in the same turn as it begins.
      ASSERT_TRUE(displayTestRunUntil([&] { return counts.ended > paints; }));
      const Picture painted = Picture::of(window);
      EXPECT_EQ(painted.at(50, 50), (back == blue ? kBlue : kGreen) & 0xffffff);
      // What the early render showed is what the clock's paint shows where
      // nothing changed since.
      for (int y = 0; y < painted.height; ++y)
        for (int x = 100; x < painted.width; ++x)
          if (early.at(x, y) != painted.at(x, y)) {
            ADD_FAILURE() << "the early render differs at " << x << "," << y;
            y = painted.height;
            break;
          }
    }
    gtkWindowBackendSetFrameTimer(nullptr);
    g_signal_handlers_disconnect_by_data(clock, &counts);
    layer->setContents(nullptr);
    for (iosurface::Frame* frame : {blue, green}) iosurface::frame_release(frame);
  }
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
