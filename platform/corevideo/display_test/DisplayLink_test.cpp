// The display link on a shown window, in a virtual X server.
#include "platform/corevideo/DisplayLink.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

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

}  // namespace
}  // namespace orvane::platform
