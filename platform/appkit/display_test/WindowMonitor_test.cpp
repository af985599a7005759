// The desktop's monitor a shown window is on, as the terminals' display
// links name it.
#include <gtest/gtest.h>
#include <gtk/gtk.h>

#include "platform/appkit/Application.h"
#include "platform/appkit/GtkWindowBackend.h"
#include "platform/appkit/Window.h"
#include "platform/appkit/display_test/display_test_util.h"

namespace orvane::platform {
namespace {

TEST(WindowMonitor, AShownWindowIsOnTheFirstMonitorAndAModelOnNone) {
  if (auto opened = Application::openDisplay(); !opened) GTEST_SKIP() << opened.error();
  Window model(makeRect(0, 0, 200, 100));
  EXPECT_EQ(model.monitorNumber(), std::nullopt);

  windowBackendSetFactory(&gtkWindowBackendMake);
  Window window(makeRect(0, 0, 200, 100));
  window.makeKeyAndOrderFront();
  EXPECT_TRUE(displayTestRunUntil([&] { return window.monitorNumber() == 1u; }));
  windowBackendSetFactory({});
}

}  // namespace
}  // namespace orvane::platform
