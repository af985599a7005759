/*
 * Drives display_link_sync and display_link_destroy against a fake backend that counts creations
 * and releases, flips a running flag and records display ids, so no real display is needed. Tasks
 * dispatched to the main queue pile up in a vector until run_main executes them. The fixture's
 * sync helper does both steps; a test that needs a task still pending calls display_link_sync
 * directly.
 */
#include "engine/renderer/display_link.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/configuration/record/config_test_util.h"
#include "engine/renderer/metal_test_util.h"
#include "engine/runtime/renderer_derived_config.h"

namespace plinket::renderer {
namespace {

// A link of the application's, as a test drives it: the main queue is a
// list the test runs.
struct FakeLink {
  bool running = false;
  int creates = 0;
  int releases = 0;
  std::vector<uint32_t> displays;
  std::vector<std::pair<void (*)(void*), void*>> main_queue;
  int stop_result = 0;

  void run_main() {
    // The list is moved out first, so a task that dispatches another one appends to main_queue
    // without disturbing this loop; the new task waits for the next run_main.
    auto tasks = std::move(main_queue);
    main_queue.clear();
    for (auto [task, arg] : tasks) task(arg);
  }
};

DisplayLinkBackend fake_backend(FakeLink& fake) {
  DisplayLinkBackend backend;
  backend.ctx = &fake;
  // The fake doubles as the link handle: the handle is non-null, and the other callbacks ignore it
  // and reach the fake through ctx.
  backend.create = [](void* ctx) -> void* {
    static_cast<FakeLink*>(ctx)->creates++;
    return ctx;
  };
  backend.set_output = [](void*, void*, void (*)(void*), void*) { return 0; };
  backend.release = [](void* ctx, void*) { static_cast<FakeLink*>(ctx)->releases++; };
  backend.is_running = [](void* ctx, void*) { return static_cast<FakeLink*>(ctx)->running; };
  backend.start = [](void* ctx, void*) {
    static_cast<FakeLink*>(ctx)->running = true;
    return 0;
  };
  backend.stop = [](void* ctx, void*) {
    auto& fake = *static_cast<FakeLink*>(ctx);
    // A non-zero stop_result models a failed stop, which leaves the link running.
    if (fake.stop_result == 0) fake.running = false;
    return fake.stop_result;
  };
  backend.set_display = [](void* ctx, void*, uint32_t id) {
    static_cast<FakeLink*>(ctx)->displays.push_back(id);
    return 0;
  };
  backend.dispatch_main = [](void* ctx, void (*task)(void*), void* arg) {
    static_cast<FakeLink*>(ctx)->main_queue.emplace_back(task, arg);
  };
  return backend;
}

class DisplayLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    slot_.backend = &backend_;
    renderer_.allocator = c_allocator();
    config(true);
  }
  void TearDown() override {
    display_link_destroy(slot_);
    // Destroying may leave a task queued that still has the record to free, so the queue runs
    // afterwards, while the fake and the config still exist.
    fake_.run_main();
    runtime::renderer_derived_config_deinit(renderer_.config);
  }
  void config(bool vsync) {
    config::TestConfig config;
    config.load({{"window-vsync", vsync ? "true" : "false"}});
    runtime::renderer_derived_config_deinit(renderer_.config);
    renderer_.config = *runtime::renderer_derived_config_init(c_allocator(), config.config);
  }
  void sync(std::optional<uint32_t> id = std::nullopt) {
    display_link_sync(slot_, renderer_, id, &draw_now_);
    fake_.run_main();
  }

  FakeLink fake_;
  DisplayLinkBackend backend_ = fake_backend(fake_);
  DisplayLinkSlot slot_;
  Renderer renderer_;
  Async draw_now_{};
};

// Changes run the link only while frames follow each other within a
// refresh interval: the first after a quiet one is drawn at once.
TEST_F(DisplayLinkTest, RunsOnlyWhileSomethingNeedsDrawing) {
  LogCapture log;
  sync();
  ASSERT_EQ(fake_.creates, 1);
  EXPECT_FALSE(fake_.running);
  renderer_.marks.cells_rebuilt = true;
  sync();
  EXPECT_FALSE(fake_.running) << "the first frame in a while waited for the link";
  // Two intervals back lies outside the one-interval window, so this change still counts as the
  // first after a quiet spell.
  renderer_.last_frame_ns = renderer_uptime_ns() - 2 * kFrameIntervalNs;
  sync();
  EXPECT_FALSE(fake_.running);
  // Ahead, so that a slow machine cannot let the interval pass.
  renderer_.last_frame_ns = renderer_uptime_ns() + 10'000'000'000;
  sync();
  EXPECT_TRUE(fake_.running);
  renderer_.visible = false;  // occluded
  sync();
  EXPECT_FALSE(fake_.running);
  renderer_.visible = true;
  sync();
  EXPECT_TRUE(fake_.running);
  renderer_.marks.cells_rebuilt = false;  // a skipped frame
  sync();
  EXPECT_FALSE(fake_.running);
  // With cells_rebuilt false, the animation deadline alone is enough to start the link.
  renderer_.animation_deadline = 100;
  renderer_.animation_clock_start = 0;
  sync();
  EXPECT_TRUE(fake_.running);
  ASSERT_EQ(log.lines.size(), 1u);
  EXPECT_EQ(log.lines[0].message, "generic_renderer: created display link");
}

TEST_F(DisplayLinkTest, OnlyCallsWithTheHandleAndVsyncCreateTheLink) {
  config(false);
  sync();
  EXPECT_EQ(fake_.creates, 0);
  config(true);
  // Vsync is on here, but without a draw handle no link is created; renderer_draw_now passes null
  // the same way after a skipped frame.
  display_link_sync(slot_, renderer_, std::nullopt, nullptr);
  EXPECT_EQ(fake_.creates, 0);
  sync();
  EXPECT_EQ(fake_.creates, 1);
  config(false);  // an existing link stays
  sync();
  EXPECT_NE(slot_.record, nullptr);
}

TEST_F(DisplayLinkTest, AMoveToAnotherDisplayIsAppliedOnceAndIdZeroChangesNothing) {
  LogCapture log;
  // This creates the link, which logs the first line, but passes no id on to it.
  sync(0);
  EXPECT_TRUE(fake_.displays.empty());
  sync(7);
  sync(7);
  sync(0);
  EXPECT_EQ(fake_.displays, std::vector<uint32_t>{7});
  ASSERT_EQ(log.lines.size(), 2u);
  EXPECT_EQ(log.lines[1].message, "display_link: updating display link display id=7");
}

TEST_F(DisplayLinkTest, AFailedStopIsLoggedAndTeardownWithAQueuedTaskFreesOnce) {
  renderer_.marks.cells_rebuilt = true;
  renderer_.last_frame_ns = renderer_uptime_ns() + 10'000'000'000;
  sync();
  ASSERT_TRUE(fake_.running);
  fake_.stop_result = 1;
  renderer_.marks.cells_rebuilt = false;
  {
    // Capturing starts only here, so the creation message from the earlier sync is not counted.
    LogCapture log;
    sync();
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].message, "display_link: error stopping display link err=error.InvalidOperation");
  }
  fake_.stop_result = 0;
  // Called directly rather than through sync(), so the task stays in the queue when the link is
  // destroyed.
  display_link_sync(slot_, renderer_, std::nullopt, &draw_now_);
  ASSERT_EQ(fake_.main_queue.size(), 1u);
  display_link_destroy(slot_);  // the queued task frees the record
  // The release has already happened inside the destroy, before the queued task runs. TearDown
  // destroys this slot again, so a repeated destroy must be harmless.
  EXPECT_EQ(fake_.releases, 1);
  EXPECT_FALSE(fake_.running);
  fake_.run_main();
}

TEST_F(DisplayLinkTest, WithoutABackendThereIsNoLinkAndNothingIsLogged) {
  LogCapture log;
  // The slot has no backend set, so even vsync, a display id and a draw handle together create
  // nothing.
  DisplayLinkSlot none;
  display_link_sync(none, renderer_, 3, &draw_now_);
  EXPECT_EQ(none.record, nullptr);
  EXPECT_FALSE(display_link_running(none));
  EXPECT_TRUE(log.lines.empty());
}

}  // namespace
}  // namespace plinket::renderer
