// The display link on a shown window, in a virtual X server.
#include "platform/corevideo/DisplayLink.h"

#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane::platform {
namespace {

// Runs the main context until `done` or ten seconds pass.
bool runUntil(const std::function<bool()>& done) {
  const gint64 deadline = g_get_monotonic_time() + 10 * G_USEC_PER_SEC;
  while (!done()) {
    if (g_get_monotonic_time() > deadline) return false;
    g_main_context_iteration(nullptr, FALSE);
    g_usleep(1000);
  }
  return true;
}

TEST(DisplayLink, TicksWithTheFrameClockUntilStopped) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  window.makeKeyAndOrderFront();
  ASSERT_TRUE(runUntil([&] { return gtk_widget_get_mapped(window.backend()->widget()); }));
  int ticks = 0;
  auto link = DisplayLink::create(window, [&] { ++ticks; });
  ASSERT_NE(link, nullptr);
  EXPECT_FALSE(link->isRunning());
  link->start();
  EXPECT_TRUE(runUntil([&] { return ticks >= 3; })) << ticks;
  link->stop();
  const int stopped = ticks;
  const gint64 until = g_get_monotonic_time() + G_USEC_PER_SEC / 5;
  runUntil([&] { return g_get_monotonic_time() > until; });
  EXPECT_EQ(ticks, stopped);
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
