/*
 * Checks both links on a window with no frame clock: the plain one is null, while the renderer's
 * exists but refuses to start.
 */
#include "platform/corevideo/DisplayLink.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"
#include "platform/corevideo/ViewDisplayLink.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::platform {
namespace {

TEST(DisplayLink, AWindowWithoutAFrameClockHasNoLink) {
  Window window(makeRect(0, 0, 100, 100));
  int ticks = 0;
  EXPECT_EQ(DisplayLink::create(window, [&] { ++ticks; }), nullptr);
  window.makeKeyAndOrderFront();  // still headless: no backend factory
  EXPECT_EQ(DisplayLink::create(window, [&] { ++ticks; }), nullptr);
}

TEST(ViewDisplayLink, AViewInNoShownWindowHasALinkThatDoesNotRun) {
  Window window(makeRect(0, 0, 100, 100));
  auto view = std::make_shared<View>(makeRect(0, 0, 100, 100));
  window.contentView()->addSubview(view);
  ViewDisplayLink host(view);
  void* link = ViewDisplayLink::create(&host);
  ASSERT_NE(link, nullptr);
  int ticks = 0;
  EXPECT_EQ(ViewDisplayLink::setOutput(&host, link, [](void* count) { ++*static_cast<int*>(count); }, &ticks), 0);
  // Called on the main thread, start() applies at once and can report the failure; from another
  // thread it would return 0 before the outcome is known.
  EXPECT_NE(ViewDisplayLink::start(&host, link), 0) << "the renderer falls back to its timers";
  EXPECT_FALSE(ViewDisplayLink::isRunning(&host, link));
  EXPECT_EQ(ViewDisplayLink::stop(&host, link), 0);
  ViewDisplayLink::release(&host, link);
  // release() only queues the link's deletion on the main queue, so the loop has to run for it to
  // happen before the test ends.
  MainLoop::runUntilIdle();
  EXPECT_EQ(ticks, 0);
}

}  // namespace
}  // namespace orvane::platform
