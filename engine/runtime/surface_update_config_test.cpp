#include <gtest/gtest.h>
#include <unistd.h>

#include "engine/base/async.h"
#include "engine/plinket.h"
#include "engine/runtime/renderer_derived_config.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/runtime_test_util.h"
#include "engine/runtime/termio_config.h"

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

// A running terminal takes the new colours: the renderer and the io thread
// each get a snapshot of the configuration in force.
TEST(SurfaceUpdateConfig, TheRendererAndTheIoThreadGetTheNewConfiguration) {
  TestApp app;
  TestSurface ts(app);
  RendererMailbox renderer;
  ts.surface.renderer_mailbox = &renderer;
  ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(app.config), app.config, "background",
                                         std::string_view("#0d1526")));
  plinket_surface_update_config(&ts.surface, &app.config);

  const config::Rgb navy{0x0d, 0x15, 0x26};
  std::optional<RendererMessage> drawn = mailbox_pop(&renderer);
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->tag, RendererMessageTag::change_config);
  EXPECT_EQ(drawn->change_config.config->background, navy);
  renderer_derived_config_deinit(drawn->change_config.config);
  EXPECT_FALSE(mailbox_pop(&renderer));

  std::optional<termio::TermioMessage> io = mailbox_pop(&ts.io_mailbox);
  ASSERT_TRUE(io);
  ASSERT_EQ(io->tag, termio::TermioMessageTag::config_change);
  const auto change = termio::termio_message_payload<termio::ConfigChange>(*io);
  EXPECT_EQ(change.config->background, navy);
  termio::termio_config_free(change);
}

}  // namespace
}  // namespace plinket::runtime
