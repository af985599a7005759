#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/base/async.h"
#include "engine/plinket.h"
#include "engine/runtime/runtime_test_util.h"

namespace plinket::runtime {
namespace {

TEST(SurfaceRefresh, WakesTheRendererAndLogsAFailedWakeUp) {
  TestApp app;
  TestSurface ts(app);
  Async wakeup;
  ASSERT_TRUE(async_init(&wakeup));
  ts.surface.renderer_wakeup = &wakeup;
  EXPECT_EQ(capture_log([&] { plinket_surface_refresh(&ts.surface); }), "");
  uint64_t count = 0;
  EXPECT_EQ(read(async_fd(&wakeup), &count, sizeof count), ssize_t(sizeof count));
  EXPECT_EQ(count, 1u);
  async_deinit(&wakeup);
  // A renderer already gone: the wake-up fails and says so.
  EXPECT_EQ(capture_log([&] { plinket_surface_refresh(&ts.surface); }),
            "error(embedded_window): error in refresh callback err=error.AsyncReleased\n");
}

TEST(SurfaceUpdateConfig, TheCEntryTellsTheHostTheNewConfiguration) {
  TestApp app;
  TestSurface ts(app);
  app.host.actions.clear();
  plinket_surface_update_config(&ts.surface, &app.config);
  ASSERT_FALSE(app.host.actions.empty());
  EXPECT_EQ(app.host.actions.back().action.tag, PLINKET_ACTION_CONFIG_CHANGE);
}

}  // namespace
}  // namespace plinket::runtime
