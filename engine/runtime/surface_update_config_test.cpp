/*
 * Drives the C entries for refresh and configuration update on a test app and surface, then looks
 * at what came out: actions recorded by the host, messages in the renderer and io mailboxes, log
 * lines, and the surface's own state. Most cases change a field of the app's configuration and
 * pass that same record to the update. Snapshots popped from a mailbox are freed by the test,
 * which stands in for the receiving thread.
 */
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <string>
#include <vector>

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
  // The read yields the wake-up's eight-byte counter; 1 means the refresh notified exactly once.
  EXPECT_EQ(read(async_fd(&wakeup), &count, sizeof count), ssize_t(sizeof count));
  EXPECT_EQ(count, 1u);
  // The surface still points at the wake-up after this, which is what makes the next refresh fail.
  async_deinit(&wakeup);
  // A renderer already gone: the wake-up fails and says so.
  EXPECT_EQ(capture_log([&] { plinket_surface_refresh(&ts.surface); }),
            "error(embedded_window): error in refresh callback err=error.AsyncReleased\n");
}

TEST(SurfaceUpdateConfig, TheCEntryTellsTheHostTheNewConfiguration) {
  TestApp app;
  TestSurface ts(app);
  // Drops whatever was recorded while the surface was set up, so that the actions seen below come
  // from the update.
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
  // The update sends nothing to a renderer without a mailbox, so one is attached here; the io
  // mailbox comes with the test surface.
  ts.surface.renderer_mailbox = &renderer;
  ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(app.config), app.config, "background",
                                         std::string_view("#0d1526")));
  plinket_surface_update_config(&ts.surface, &app.config);

  const config::Rgb navy{0x0d, 0x15, 0x26};
  std::optional<RendererMessage> drawn = mailbox_pop(&renderer);
  ASSERT_TRUE(drawn);
  ASSERT_EQ(drawn->tag, RendererMessageTag::change_config);
  EXPECT_EQ(drawn->change_config.config->background, navy);
  // Queuing handed the snapshot to the receiver, so it has to be freed here.
  renderer_derived_config_deinit(drawn->change_config.config);
  // One update queues a single renderer message.
  EXPECT_FALSE(mailbox_pop(&renderer));

  std::optional<termio::TermioMessage> io = mailbox_pop(&ts.io_mailbox);
  ASSERT_TRUE(io);
  ASSERT_EQ(io->tag, termio::TermioMessageTag::config_change);
  const auto change = termio::termio_message_payload<termio::ConfigChange>(*io);
  EXPECT_EQ(change.config->background, navy);
  // The record was never applied to a termio, so its arena and the record itself are both freed
  // here, with the allocator carried in the message.
  termio::termio_config_free(change);
}

// A failed assertion returns from this helper only; the calling test is marked failed but runs on.
void set(config::Config& config, std::string_view key, std::string_view value) {
  ASSERT_TRUE(config::config_parse_field(config::config_arena_allocator(config), config, key, value)) << key;
}

// The font-size setter of a real surface is the surface module's; here it
// records what it was given.
struct FontSizes {
  // Static, so that the setter lambda can reach it without a capture. It outlives each test, which
  // is why the constructor empties it.
  static inline std::vector<float> g_set;
  explicit FontSizes(TestApp& app) {
    g_set.clear();
    app.embedded->surface_set_font_points = [](Surface& surface, float points) -> Result<void> {
      g_set.push_back(points);
      // Stores the size as well, so the surface holds the value that a later update compares with.
      surface.font_size.points = points;
      return {};
    };
  }
};

TEST(SurfaceUpdateConfig, TheConfiguredFontSizeReachesTheSurfaceWithinOneTo255Points) {
  // The text refuses sizes outside the range; a record given otherwise
  // still reaches the surface clamped.
  const struct {
    float value;
    float points;
  } cases[] = {{15, 15.0f}, {0, 1.0f}, {-3, 1.0f}, {300, 255.0f}};
  for (const auto& c : cases) {
    TestApp app;
    TestSurface ts(app);
    FontSizes sizes(app);
    // Differs from every expected size, so each case is a real change and calls the setter.
    ts.surface.font_size.points = 12;
    // Written straight into the record, which bypasses the text parser and its range check.
    app.config.font_size = c.value;
    plinket_surface_update_config(&ts.surface, &app.config);
    EXPECT_EQ(FontSizes::g_set, std::vector<float>{c.points}) << c.value;
  }
}

TEST(SurfaceUpdateConfig, AFontSizeSetByHandOutlivesAReload) {
  TestApp app;
  TestSurface ts(app);
  FontSizes sizes(app);
  ts.surface.font_size.points = 19;
  // This flag, not the size itself, makes the reload keep 19 over the configured 15.
  ts.surface.font_size_adjusted = true;
  set(app.config, "font-size", "15");
  EXPECT_EQ(capture_log([&] { plinket_surface_update_config(&ts.surface, &app.config); }),
            "info(surface): font size manually adjusted, preserving previous size on config reload\n");
  // Same size and same family: the setter is not called at all.
  EXPECT_TRUE(FontSizes::g_set.empty());
  EXPECT_EQ(ts.surface.font_size.points, 19.0f);
  // Another family at the kept size takes a new font grid all the same.
  set(app.config, "font-family", "DejaVu Serif");
  plinket_surface_update_config(&ts.surface, &app.config);
  // The new family calls the setter, but with the kept 19 points and not the 15 still configured.
  EXPECT_EQ(FontSizes::g_set, std::vector<float>{19.0f});
}

TEST(SurfaceUpdateConfig, TurningHidingWhileTypingOffShowsAHiddenPointer) {
  TestApp app;
  TestSurface ts(app);
  set(app.config, "mouse-hide-while-typing", "true");
  // Set by hand, as if typing had just hidden the pointer.
  ts.surface.mouse.hidden = true;
  plinket_surface_update_config(&ts.surface, &app.config);
  EXPECT_TRUE(ts.surface.mouse.hidden) << "still hiding while typing";

  set(app.config, "mouse-hide-while-typing", "false");
  app.host.actions.clear();
  plinket_surface_update_config(&ts.surface, &app.config);
  EXPECT_FALSE(ts.surface.mouse.hidden);
  const auto shown = std::find_if(app.host.actions.begin(), app.host.actions.end(), [](const auto& recorded) {
    return recorded.action.tag == PLINKET_ACTION_MOUSE_VISIBILITY;
  });
  ASSERT_NE(shown, app.host.actions.end());
  EXPECT_EQ(shown->action.action.mouse_visibility, 0);
}

TEST(SurfaceUpdateConfig, AConfiguredTitleIsTheSurfacesTitle) {
  TestApp app;
  TestSurface ts(app);
  set(app.config, "title", "build box");
  app.host.actions.clear();
  plinket_surface_update_config(&ts.surface, &app.config);
  ASSERT_NE(ts.surface.title, nullptr);
  EXPECT_STREQ(ts.surface.title, "build box");
  std::vector<std::string> titles;
  for (const auto& recorded : app.host.actions) {
    if (recorded.action.tag == PLINKET_ACTION_SET_TITLE) titles.push_back(recorded.text);
  }
  // Exactly one title action: the update sends an empty title itself only when setting the
  // configured one fails.
  EXPECT_EQ(titles, std::vector<std::string>{"build box"});
  // The configuration change is reported last, after the title.
  EXPECT_EQ(app.host.actions.back().action.tag, PLINKET_ACTION_CONFIG_CHANGE);
}

}  // namespace
}  // namespace plinket::runtime
