// The display link on a shown window, in a virtual X server.
#include "platform/corevideo/DisplayLink.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include <atomic>
#include <thread>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"
#include "platform/corevideo/AnimationFrames.h"
#include "platform/corevideo/ViewDisplayLink.h"

namespace orvane::platform {
namespace {

// Runs the main context until `done` or ten seconds pass.
TEST(DisplayLink, TicksWithTheFrameClockUntilStopped) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
  int ticks = 0;
  auto link = DisplayLink::create(window, [&] { ++ticks; });
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->isRunning());
  link->start();
  EXPECT_TRUE(displayTestRunUntil([&] { return ticks >= 3; })) << ticks;
  link->stop();
  const int stopped = ticks;
  displayTestRunFor(200);
  EXPECT_EQ(ticks, stopped);
  windowBackendSetFactory({});
}

// As the engine's renderer drives it: created, asked and released on its
// own thread, started and stopped through the main thread.
TEST(ViewDisplayLink, TicksForTheRendererOnTheViewsWindowUntilStopped) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<View>(makeRect(0, 0, 200, 100));
  window.contentView()->addSubview(view);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));

  ViewDisplayLink host(view);
  std::atomic<int> ticks{0};
  void* link = nullptr;
  std::thread([&] {
    link = ViewDisplayLink::create(&host);
    ViewDisplayLink::setOutput(&host, link, [](void* count) { ++*static_cast<std::atomic<int>*>(count); }, &ticks);
  }).join();
  ASSERT_NE(link, nullptr);
  // The engine starts a link from a task it hands to the main thread.
  struct Start {
    ViewDisplayLink* host;
    void* link;
  } start{&host, link};
  std::thread([&] {
    ViewDisplayLink::dispatchMain(&host, [](void* arg) {
      auto* s = static_cast<Start*>(arg);
      ViewDisplayLink::start(s->host, s->link);
    }, &start);
  }).join();
  EXPECT_TRUE(displayTestRunUntil([&] { return ticks.load() >= 3; })) << ticks.load();
  EXPECT_TRUE(ViewDisplayLink::isRunning(&host, link));

  // Stopped and released from the renderer's thread, as at its teardown.
  std::thread([&] {
    ViewDisplayLink::stop(&host, link);
    EXPECT_FALSE(ViewDisplayLink::isRunning(&host, link));
    ViewDisplayLink::release(&host, link);
  }).join();
  displayTestRunFor(100);
  const int stopped = ticks.load();
  displayTestRunFor(200);
  EXPECT_EQ(ticks.load(), stopped);
  windowBackendSetFactory({});
}

// A view that draws a frame of a motion for as long as it runs; the motion
// can end while a frame is drawn, after the frame read its values.
class MovingView : public View {
 public:
  using View::View;
  void draw(const Rect&) override {
    ++draws;
    if (endInThisDraw) moving = endInThisDraw = false;
    frames.wake();
  }
  bool moving = true;
  bool endInThisDraw = false;
  int draws = 0;
  AnimationFrames frames{*this, [this] { return moving; }};
};

TEST(AnimationFrames, AMotionThatEndsDuringAFrameIsDrawnOnceMoreAtRest) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    Window window(makeRect(0, 0, 200, 100));
    auto view = std::make_shared<MovingView>(makeRect(0, 0, 200, 100));
    window.contentView()->addSubview(view);
    window.makeKeyAndOrderFront();
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
    view->frames.wake();
    ASSERT_TRUE(displayTestRunUntil([&] { return view->draws >= 3; })) << view->draws;
    view->endInThisDraw = true;
    ASSERT_TRUE(displayTestRunUntil([&] { return !view->moving; }));
    const int ended = view->draws;
    EXPECT_TRUE(displayTestRunUntil([&] { return view->draws > ended; })) << "the last frame drawn was the motion's";
    EXPECT_FALSE(view->frames.isRunning());
    const int rest = view->draws;
    displayTestRunFor(200);
    EXPECT_EQ(view->draws, rest) << "frames went on at rest";
  }
  windowBackendSetFactory({});
}

// A motion of thirty frames a second times its frames, so the window's
// frame clock runs only for the frames it paints: ticked each refresh, it
// would run twice for each, and another view's change would wait for its
// next tick.
TEST(AnimationFrames, FramesThirtyASecondLeaveTheFrameClockStillBetweenThem) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  {
    Window window(makeRect(0, 0, 200, 100));
    auto view = std::make_shared<MovingView>(makeRect(0, 0, 200, 100));
    view->frames.setInterval(1.0 / 30);
    window.contentView()->addSubview(view);
    window.makeKeyAndOrderFront();
    GtkWidget* widget = window.backend()->widget();
    ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(widget); }));
    int cycles = 0;
    g_signal_connect(gtk_widget_get_frame_clock(widget), "before-paint",
                     G_CALLBACK(+[](GdkFrameClock*, gpointer count) { ++*static_cast<int*>(count); }), &cycles);
    view->frames.wake();
    ASSERT_TRUE(displayTestRunUntil([&] { return view->draws >= 2; })) << view->draws;
    const int drawsBefore = view->draws, cyclesBefore = cycles;
    ASSERT_TRUE(displayTestRunUntil([&] { return view->draws >= drawsBefore + 12; })) << view->draws;
    EXPECT_LE(cycles - cyclesBefore, view->draws - drawsBefore + 1) << "frame clock cycles that painted no frame";
    view->moving = false;
    EXPECT_TRUE(displayTestRunUntil([&] { return !view->frames.isRunning(); }));
    g_signal_handlers_disconnect_by_data(gtk_widget_get_frame_clock(widget), &cycles);
  }
  windowBackendSetFactory({});
}

// A view that moves its parts at each frame is told at every frame while
// its motion runs and once after, then no more: a still window asks for
// no frames.
TEST(AnimationFrames, TellsTheViewOfEachFrameUntilTheMotionEnds) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  auto view = std::make_shared<View>(makeRect(0, 0, 200, 100));
  window.contentView()->addSubview(view);
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(displayTestRunUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
  bool moving = true;
  int frames = 0;
  AnimationFrames motion(*view, [&] { return moving; });
  motion.onFrame = [&] { ++frames; };
  motion.wake();
  EXPECT_TRUE(displayTestRunUntil([&] { return frames >= 3; })) << frames;
  moving = false;
  const int moved = frames;
  EXPECT_TRUE(displayTestRunUntil([&] { return !motion.isRunning(); }));
  EXPECT_EQ(frames, moved + 1) << "the rest state's frame";
  displayTestRunFor(200);
  EXPECT_EQ(frames, moved + 1);
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
