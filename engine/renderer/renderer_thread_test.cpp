#include "engine/renderer/renderer_thread.h"

#include <gtest/gtest.h>
#include <pthread.h>

#include <thread>

#include "engine/base/failing_allocator.h"
#include "engine/renderer/renderer_test_util.h"
#include "engine/runtime/font_grid_change.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/render/render_state_test_util.h"

namespace plinket::renderer {
namespace {

using runtime::RendererMessage;
using runtime::RendererMessageTag;

// Fails the next allocation once told to, from whichever thread makes it.
struct ToggledAllocator {
  std::atomic<bool> fail_next{false};

  Allocator allocator() {
    static const AllocatorVTable vtable{
        [](void* ctx, size_t size, size_t align) -> void* {
          if (static_cast<ToggledAllocator*>(ctx)->fail_next.exchange(false)) return nullptr;
          return c_allocator().alloc(size, align);
        },
        [](void*, void* ptr, size_t old_size, size_t align, size_t new_size) {
          return c_allocator().resize(ptr, old_size, align, new_size);
        },
        [](void*, void* ptr, size_t size, size_t align) { c_allocator().free(ptr, size, align); }};
    return Allocator{this, &vtable};
  }
};

RendererMessage message_of(RendererMessageTag tag) {
  RendererMessage message;
  message.tag = tag;
  return message;
}

RendererMessage flag_message(RendererMessageTag tag, bool flag) {
  RendererMessage message = message_of(tag);
  message.flag = flag;
  return message;
}

struct RendererThreadTest : testing::Test {
  std::unique_ptr<TestRenderer> r;
  runtime::RendererMailbox mailbox;
  RendererThread* thread = nullptr;
  uint32_t barriers = 0;

  void start(std::initializer_list<std::pair<std::string_view, std::string_view>> values = {},
             bool compression = false, Allocator allocator = c_allocator(), uint16_t cols = 20,
             uint16_t rows = 5) {
    r = std::make_unique<TestRenderer>(cols, rows, values, allocator);
    thread = *renderer_thread_init({.allocator = c_allocator(),
                                    .renderer = &r->renderer,
                                    .state = &r->state,
                                    .mailbox = &mailbox,
                                    .scrollback_compression = compression});
    ASSERT_TRUE(renderer_thread_spawn(thread));
  }

  void TearDown() override {
    if (thread != nullptr) {
      renderer_thread_stop(thread);
      renderer_thread_deinit(thread);
    }
    r.reset();
  }

  void push(const RendererMessage& message) {
    ASSERT_NE(runtime::renderer_mailbox_push(&mailbox, message, kPushForever), 0u);
  }
  void wake() { ASSERT_TRUE(async_notify(&thread->wakeup)); }
  void post(const RendererMessage& message) {
    push(message);
    wake();
  }

  // Returns once the thread has handled everything posted before and,
  // while it is visible, finished that drain with its draw.
  void barrier(bool visible = true) {
    RendererMessage resize = message_of(RendererMessageTag::resize);
    resize.size.screen_width = 1000 + ++barriers;
    size_t resized = r->record.read<size_t>([&] { return r->record.resizes; });
    post(resize);
    ASSERT_TRUE(r->record.wait([&] {
      return r->record.resizes > resized && (!visible || r->record.resizes_at_last_draw > resized);
    }));
  }

  size_t draws() {
    return r->record.read<size_t>([&] { return r->record.draws; });
  }
  bool wait_draws(size_t n) {
    return r->record.wait([&] { return r->record.draws >= n; });
  }
  bool wait_cells(const std::function<bool(const RecordedCells&)>& match) {
    return r->record.wait([&] { return !r->record.cells.empty() && match(r->record.cells.back()); });
  }
};

TEST(RendererThreadQosTest, ClassFollowsVisibilityAndFocus) {
  EXPECT_EQ(renderer_thread_qos({.visible = false, .focused = true}), QosClass::utility);
  EXPECT_EQ(renderer_thread_qos({.visible = true, .focused = true}), QosClass::user_interactive);
  EXPECT_EQ(renderer_thread_qos({.visible = true, .focused = false}), QosClass::user_initiated);
}

TEST(RendererDrawTimerPlanTest, AnimationAndDeadlines) {
  struct Case {
    std::optional<int64_t> animation;
    std::optional<int64_t> deadline_left;
    std::optional<DrawTimerPlan> plan;
  };
  const Case cases[] = {
      {std::nullopt, std::nullopt, std::nullopt},
      {8, std::nullopt, DrawTimerPlan{8, false}},
      {std::nullopt, 3, DrawTimerPlan{8, true}},
      {std::nullopt, 0, DrawTimerPlan{8, true}},
      {std::nullopt, 500, DrawTimerPlan{500, true}},
      {8, 500, DrawTimerPlan{8, false}},
      {8, 3, DrawTimerPlan{8, true}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(renderer_draw_timer_plan(c.animation, c.deadline_left), c.plan)
        << c.animation.value_or(-1) << " " << c.deadline_left.value_or(-1);
  }
}

TEST_F(RendererThreadTest, StartsAsRendererAndDrawsAFirstFrame) {
  start();
  ASSERT_TRUE(wait_draws(1));
  char name[16] = {};
  ASSERT_EQ(pthread_getname_np(thread->thread, name, sizeof(name)), 0);
  EXPECT_STREQ(name, "renderer");
  barrier();
  EXPECT_EQ(r->renderer.size.screen_width, 1001u);
}

TEST_F(RendererThreadTest, HidingReleasesFrameResourcesAndShowingRendersAtOnce) {
  start();
  ASSERT_TRUE(wait_draws(1));
  post(flag_message(RendererMessageTag::visible, true));  // unchanged: nothing
  post(flag_message(RendererMessageTag::focus, true));
  barrier();
  EXPECT_EQ(thread->qos, QosClass::user_interactive);
  EXPECT_EQ(r->record.read<size_t>([&] { return r->record.releases; }), 0u);

  post(flag_message(RendererMessageTag::visible, false));
  barrier(false);
  EXPECT_EQ(r->record.read<size_t>([&] { return r->record.releases; }), 1u);
  EXPECT_EQ(thread->qos, QosClass::utility);
  EXPECT_FALSE(r->renderer.visible.load());
  size_t hidden = draws();
  barrier(false);
  EXPECT_EQ(draws(), hidden);

  push(flag_message(RendererMessageTag::visible, true));
  wake();
  EXPECT_TRUE(wait_draws(hidden + 1));
}

TEST_F(RendererThreadTest, FocusLossShowsAHollowCursor) {
  start();
  r->feed("\x1b[?12l");
  ASSERT_TRUE(wait_draws(1));
  post(flag_message(RendererMessageTag::focus, false));
  EXPECT_TRUE(wait_cells([](const RecordedCells& c) {
    return c.cursor_visible && c.cursor_style == CursorStyle::block_hollow;
  }));
  barrier();
  EXPECT_EQ(thread->qos, QosClass::user_initiated);
  EXPECT_FALSE(r->renderer.focused.load());
}

TEST_F(RendererThreadTest, ABlinkingCursorStartsHiddenUntilOutputOrTheFirstTick) {
  start();
  r->feed("\x1b[1 q");  // blinking block
  wake();
  ASSERT_TRUE(wait_cells([](const RecordedCells& c) { return !c.cursor_visible; }));
  post(message_of(RendererMessageTag::reset_cursor_blink));
  ASSERT_TRUE(wait_cells([](const RecordedCells& c) { return c.cursor_visible; }));
  // The blink timer flips the phase 600 ms later and wakes the thread.
  EXPECT_TRUE(wait_cells([](const RecordedCells& c) { return !c.cursor_visible; }));
}

TEST_F(RendererThreadTest, FocusRegainedBeforeTheBlinkCancelLandsKeepsBlinking) {
  start();
  r->feed("\x1b[1 q");  // blinking block
  ASSERT_TRUE(wait_draws(1));
  push(flag_message(RendererMessageTag::focus, false));
  push(flag_message(RendererMessageTag::focus, true));
  wake();
  ASSERT_TRUE(wait_cells([](const RecordedCells& c) { return c.cursor_visible; }));
  EXPECT_TRUE(wait_cells([](const RecordedCells& c) { return !c.cursor_visible; }));
}

TEST_F(RendererThreadTest, AlwaysAnimatedShadersDrawOnTheirOwn) {
  start({{"custom-shader", "/x.glsl"}, {"custom-shader-animation", "always"}});
  EXPECT_TRUE(wait_draws(10));
}

TEST_F(RendererThreadTest, AFailedConfigurationChangeKeepsTheOldOneAndTheRestWaits) {
  ToggledAllocator toggled;
  start({}, false, toggled.allocator());
  ASSERT_TRUE(wait_draws(1));
  post(flag_message(RendererMessageTag::focus, false));  // no blink ticks from here on
  barrier();
  runtime::RendererDerivedConfig* before = r->renderer.config;
  config::TestConfig config;
  RendererMessage change = message_of(RendererMessageTag::change_config);
  change.change_config = {.thread = {.scrollback_compression = false},
                          .config = *runtime::renderer_derived_config_init(c_allocator(), config.config)};
  RendererMessage behind = message_of(RendererMessageTag::resize);
  behind.size.screen_width = 4242;
  size_t drawn = draws();
  std::string log = terminal::capture_log([&] {
    toggled.fail_next = true;
    push(change);
    push(behind);
    wake();
    ASSERT_TRUE(wait_draws(drawn + 1));
  });
  size_t first = log.find("error draining mailbox err=error.OutOfMemory");
  EXPECT_NE(first, std::string::npos) << log;
  EXPECT_EQ(log.find("error draining mailbox", first + 1), std::string::npos);
  futex_mutex_lock(&r->renderer.draw_mutex);
  EXPECT_EQ(r->renderer.config, before);
  EXPECT_NE(r->renderer.size.screen_width, 4242u);
  futex_mutex_unlock(&r->renderer.draw_mutex);
  size_t resized = r->record.read<size_t>([&] { return r->record.resizes; });
  wake();
  ASSERT_TRUE(r->record.wait([&] { return r->record.resizes > resized; }));
  futex_mutex_lock(&r->renderer.draw_mutex);
  EXPECT_EQ(r->renderer.size.screen_width, 4242u);
  futex_mutex_unlock(&r->renderer.draw_mutex);
}

TEST_F(RendererThreadTest, AConfigurationChangeTakesEffect) {
  start();
  ASSERT_TRUE(wait_draws(1));
  config::TestConfig config;
  config.load({{"alpha-blending", "linear-corrected"},
               {"window-padding-color", "extend"},
               {"minimum-contrast", "2"}});
  RendererMessage change = message_of(RendererMessageTag::change_config);
  change.change_config = {.thread = {.scrollback_compression = false},
                          .config = *runtime::renderer_derived_config_init(c_allocator(), config.config)};
  post(change);
  barrier();
  futex_mutex_lock(&r->renderer.draw_mutex);
  EXPECT_EQ(r->renderer.config, change.change_config.config);
  EXPECT_TRUE(r->renderer.uniforms.use_linear_correction);
  EXPECT_EQ(r->renderer.uniforms.padding_extend, kPadExtendAll);
  EXPECT_EQ(r->renderer.uniforms.min_contrast, 2.0f);
  EXPECT_EQ(r->renderer.pipeline_generation, 1u);
  futex_mutex_unlock(&r->renderer.draw_mutex);
  EXPECT_FALSE(thread->scrollback_compression);
}

TEST_F(RendererThreadTest, SearchResultsReplaceTheirPredecessors) {
  FailingAllocator counted;
  start();
  terminal::SearchHighlightChunk chunk{};
  terminal::SearchHighlight highlight{.chunks = &chunk, .chunk_count = 1};
  auto matches = [&](RendererMessageTag tag) {
    RendererMessage message = message_of(tag);
    message.matches = *runtime::search_matches_copy(counted.allocator(), std::span(&highlight, 1));
    return message;
  };
  post(matches(RendererMessageTag::search_viewport_matches));
  barrier();
  size_t one = counted.live_bytes;
  EXPECT_GT(one, 0u);
  // Made before either is posted: the counting allocator is not shared.
  RendererMessage second = matches(RendererMessageTag::search_viewport_matches);
  RendererMessage selected = matches(RendererMessageTag::search_selected_match);
  push(second);
  push(selected);
  barrier();
  EXPECT_EQ(counted.live_bytes, 2 * one);
  EXPECT_TRUE(r->record.wait([&] {
    return r->record.highlights.size() >= 2 &&
           r->record.highlights[r->record.highlights.size() - 2].first == 1;
  }));
  renderer_thread_stop(thread);
  renderer_thread_deinit(thread);
  thread = nullptr;
  r.reset();
  EXPECT_EQ(counted.live_bytes, 0u);
}

TEST_F(RendererThreadTest, ANewFontGridTakesItsMetricsAndRebuildsEverything) {
  start();
  ASSERT_TRUE(wait_draws(1));
  font::SharedGrid grid;
  grid.metrics.cell_width = 9;
  grid.metrics.cell_height = 19;
  font::SharedGridSet set;
  auto* change = c_allocator().create<runtime::FontGridChange>();
  *change = runtime::FontGridChange{.allocator = c_allocator(), .grid = &grid, .set = &set};
  RendererMessage message = message_of(RendererMessageTag::font_grid);
  message.font_grid = change;
  size_t frames = r->record.read<size_t>([&] { return r->record.cells.size(); });
  post(message);
  ASSERT_TRUE(r->record.wait([&] { return r->record.grid_changes == 1; }));
  futex_mutex_lock(&r->renderer.draw_mutex);
  EXPECT_EQ(r->renderer.font_grid, &grid);
  EXPECT_EQ(r->renderer.size.cell_width, 9u);
  EXPECT_EQ(r->renderer.uniforms.cell_size, (std::array<uint32_t, 2>{9, 19}));
  futex_mutex_unlock(&r->renderer.draw_mutex);
  EXPECT_TRUE(r->record.wait([&] {
    return r->record.cells.size() > frames && r->record.cells.back().dirty == terminal::RenderDirty::full;
  }));
}

bool any_history_compressed(TestRenderer& r) {
  futex_mutex_lock(&r.mutex);
  bool compressed = false;
  for (terminal::PageNode* node = r.term.terminal().active->pages.first; node != nullptr; node = node->next) {
    compressed = compressed || node->compressed;
  }
  futex_mutex_unlock(&r.mutex);
  return compressed;
}

TEST_F(RendererThreadTest, IdleScrollbackIsCompressedInSteps) {
  start({}, true, c_allocator(), 80, 24);
  std::string line(79, 'x');
  line += "\r\n";
  std::string output;
  for (int i = 0; i < 6000; ++i) output += line;
  r->feed(output);
  wake();
  // The thread says nothing of compression: look at the pages it leaves.
  auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (!any_history_compressed(*r) && std::chrono::steady_clock::now() < deadline)
    std::this_thread::yield();
  EXPECT_TRUE(any_history_compressed(*r));
}

// Wake-ups driven by hand on a thread that never runs.
class RendererPaceTest : public ::testing::Test {
 protected:
  ~RendererPaceTest() override { renderer_thread_deinit(thread); }
  size_t draws() { return r.record.read<size_t>([&] { return r.record.draws; }); }
  void output(std::string_view bytes, uint64_t counted) {
    r.feed(bytes);
    r.state.output_bytes += counted;
  }

  TestRenderer r{20, 5};
  runtime::RendererMailbox mailbox;
  RendererThread* thread = *renderer_thread_init(
      {.allocator = c_allocator(), .renderer = &r.renderer, .state = &r.state, .mailbox = &mailbox});
};

// Soon after a render step, a wake-up for a little output renders at once;
// one for a flood waits for the pace timer, which looks again while output
// keeps coming and renders all that came since once it stops; one a pace
// interval later renders at once. The last render's time is set ahead where
// a slow machine must not let the interval pass, and its cost is set to a
// fast step's.
TEST_F(RendererPaceTest, OnlyAFloodOfOutputWaitsForThePace) {
  renderer_thread_render_paced(*thread);
  thread->last_render_step_ns = 0;
  *thread->last_render_ns = renderer_uptime_ns() + 100'000'000;
  output("a", kRenderPaceBytes - 1);
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 2u);

  *thread->last_render_ns = renderer_uptime_ns() + 100'000'000;
  output("b", kRenderPaceBytes);
  renderer_thread_render_paced(*thread);
  output("c", 1);
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 2u);
  for (int look = 0; look < 3; ++look) {
    output("c", 1);
    ASSERT_TRUE(loop_run_once(&thread->loop, 1));
    EXPECT_EQ(draws(), 2u);
  }
  ASSERT_TRUE(renderer_timer_running(thread->pace));
  ASSERT_TRUE(loop_run_once(&thread->loop, 1));
  EXPECT_EQ(draws(), 3u);
  EXPECT_FALSE(renderer_timer_armed(thread->pace));
  EXPECT_NE(r.record.read<terminal::RenderDirty>([&] { return r.record.cells.back().dirty; }),
            terminal::RenderDirty::false_);

  output("d", kRenderPaceBytes);
  thread->last_render_step_ns = 0;
  *thread->last_render_ns -= kRenderPaceNs;
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 4u);
}

// A running display link holds back only a frame that follows another
// within a refresh interval, for its next tick; the first after a quiet
// interval (an idle terminal's echo) is drawn at once. The recording draw
// shows no frame: the test says when the last one was.
TEST_F(RendererPaceTest, ARunningLinkHoldsOnlyAFrameThatFollowsAnother) {
  r.renderer.hooks.display_link_running = [](void*, Renderer&) { return true; };
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 1u) << "the first frame waited for the link";

  r.renderer.last_frame_ns = renderer_uptime_ns() + 100'000'000;
  output("a", 1);
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 1u);
  renderer_thread_draw_frame(*thread, true);  // the link's tick
  EXPECT_EQ(draws(), 2u);

  r.renderer.last_frame_ns = renderer_uptime_ns() - 2 * kFrameIntervalNs;
  output("b", 1);
  renderer_thread_render_paced(*thread);
  EXPECT_EQ(draws(), 3u);
}

// The blink timer's ticks, by hand: output since the last tick keeps a
// shown cursor shown; without output, or while hidden, the tick flips it.
TEST_F(RendererPaceTest, OutputBetweenBlinkTicksKeepsTheCursorShown) {
  auto tick = [&] {
    return renderer_cursor_timer_callback(thread, &thread->loop, &thread->cursor.timer,
                                          CompletionResult{.tag = OperationTag::timer, .present = true});
  };
  struct Step {
    uint64_t output;
    bool visible_after;
  };
  thread->flags.cursor_blink_visible = true;
  const Step steps[] = {{5, true}, {9, true}, {0, false}, {3, true}, {0, false}, {0, true}};
  for (const Step& step : steps) {
    r.state.output_bytes += step.output;
    EXPECT_EQ(tick(), CallbackAction::rearm);
    EXPECT_EQ(thread->flags.cursor_blink_visible, step.visible_after) << "after " << step.output << " bytes";
  }
}

// The blink timer ticks only while a shown cursor blinks: a tick that finds
// the cursor still, or the surface hidden, ends it with the cursor shown,
// and the render step of a blinking cursor starts it again.
TEST_F(RendererPaceTest, TheBlinkTimerRunsOnlyWhileAShownCursorBlinks) {
  auto tick = [&] {
    return renderer_cursor_timer_callback(thread, &thread->loop, &thread->cursor.timer,
                                          CompletionResult{.tag = OperationTag::timer, .present = true});
  };
  r.feed("\x1b[2 q");  // steady block
  renderer_thread_render(*thread);
  EXPECT_FALSE(renderer_timer_armed(thread->cursor));
  thread->flags.cursor_blink_visible = false;
  EXPECT_EQ(tick(), CallbackAction::disarm);
  EXPECT_TRUE(thread->flags.cursor_blink_visible);

  r.feed("\x1b[1 q");  // blinking block
  renderer_thread_render(*thread);
  EXPECT_TRUE(renderer_timer_running(thread->cursor));
  EXPECT_EQ(tick(), CallbackAction::rearm);
  thread->flags.visible = false;
  EXPECT_EQ(tick(), CallbackAction::disarm);
}

// A flood of slow steps is held past the plain pace, in proportion to a
// step's cost, but never past the pace's bound.
TEST_F(RendererPaceTest, AFloodOfSlowStepsIsPacedByTheirCost) {
  auto flood_after = [&](int64_t step_ns, int64_t since_ns) {
    thread->last_render_step_ns = step_ns;
    *thread->last_render_ns = renderer_uptime_ns() - since_ns;
    output("a", kRenderPaceBytes);
    renderer_thread_render_paced(*thread);
  };
  renderer_thread_render_paced(*thread);
  flood_after(kFloodPaceMaxNs, kFloodPaceMaxNs);
  EXPECT_EQ(draws(), 2u);
  flood_after(kRenderPaceNs * 2 / kFloodStepShare, kRenderPaceNs);
  EXPECT_EQ(draws(), 2u);
  EXPECT_TRUE(renderer_timer_running(thread->pace));
}

// A cancel that was still on its way when its timer ended, and that the
// loop let go of when the timer was added again, serves the next cancel:
// the new timer ends too.
TEST_F(RendererPaceTest, ACancelAskedWhileAnOlderOneIsOnItsWayEndsTheNewTimer) {
  struct Fired {
    int expirations = 0;
  };
  static Fired fired;
  fired = {};
  const CompletionCallback count = [](void*, Loop*, Completion*, CompletionResult result) {
    if (result.value && completion_result_trigger(result) == TimerTrigger::expiration) ++fired.expirations;
    return CallbackAction::disarm;
  };
  constexpr int64_t kHour = 3600'000'000'000;
  RendererTimer timer;
  renderer_timer_reset(*thread, timer, kHour, count);
  ASSERT_TRUE(loop_run_once(&thread->loop, 0));
  renderer_timer_cancel(*thread, timer, nullptr);
  timer.timer.op.timer.next = Timespec{};  // due before the cancel lands
  ASSERT_TRUE(loop_run_once(&thread->loop, 0));
  ASSERT_FALSE(renderer_timer_armed(timer));
  ASSERT_NE(timer.cancel.state, CompletionState::dead) << "the cancel was to be still on its way";

  renderer_timer_reset(*thread, timer, kHour, count);
  renderer_timer_cancel(*thread, timer, nullptr);
  for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(loop_run_once(&thread->loop, 0));
  EXPECT_FALSE(renderer_timer_armed(timer));
  EXPECT_EQ(timer.cancel.state, CompletionState::dead);
  EXPECT_EQ(fired.expirations, 0);
}

// A timer's move lands, and before the move's own callback runs another
// timer's callback moves it again, sooner, or ends it: neither is lost
// while the loop no longer looks at the landed cancel.
TEST_F(RendererPaceTest, AResetOrCancelAskedWhileACancelHasLandedIsKept) {
  struct Moving {
    RendererThread* thread = nullptr;
    RendererTimer moved;
    RendererTimer mover;
    bool cancels = false;
    int expirations = 0;
  };
  static Moving m;
  m = {.thread = thread};
  constexpr int64_t kHour = 3600'000'000'000;
  const CompletionCallback count = [](void*, Loop*, Completion*, CompletionResult result) {
    if (result.value && completion_result_trigger(result) == TimerTrigger::expiration) ++m.expirations;
    return CallbackAction::disarm;
  };
  const CompletionCallback moveIt = [](void*, Loop*, Completion*, CompletionResult result) {
    if (!result.value || completion_result_trigger(result) != TimerTrigger::expiration) return CallbackAction::disarm;
    EXPECT_EQ(m.moved.cancel.state, CompletionState::active) << "the move's callback was to be still waiting";
    if (m.cancels) {
      renderer_timer_cancel(*m.thread, m.moved, nullptr);
    } else {
      renderer_timer_reset(*m.thread, m.moved, 0, [](void*, Loop*, Completion*, CompletionResult result) {
        if (result.value && completion_result_trigger(result) == TimerTrigger::expiration) ++m.expirations;
        return CallbackAction::disarm;
      });
    }
    return CallbackAction::disarm;
  };
  for (const bool cancels : {false, true}) {
    SCOPED_TRACE(cancels ? "ended" : "moved sooner");
    m.cancels = cancels;
    m.expirations = 0;
    renderer_timer_reset(*thread, m.moved, kHour, count);
    ASSERT_TRUE(loop_run_once(&thread->loop, 0));
    // The move's cancel is queued; the next pass lands it, then fires the
    // mover, which is due by then.
    renderer_timer_reset(*thread, m.moved, kHour, count);
    ASSERT_TRUE(loop_run_once(&thread->loop, 0));
    renderer_timer_reset(*thread, m.mover, 0, moveIt);
    ASSERT_TRUE(loop_run_once(&thread->loop, 0));
    const bool settled = [&] {
      for (int pass = 0; pass < 100'000; ++pass) {
        if (!loop_run_once(&thread->loop, 0)) return false;
        if (cancels ? !renderer_timer_armed(m.moved) : m.expirations == 1) return true;
      }
      return false;
    }();
    EXPECT_TRUE(settled) << (cancels ? "the timer still runs" : "the sooner deadline was lost");
    EXPECT_EQ(m.expirations, cancels ? 0 : 1);
    renderer_timer_cancel(*thread, m.moved, nullptr);
    for (int pass = 0; pass < 3; ++pass) ASSERT_TRUE(loop_run_once(&thread->loop, 0));
  }
}

// The compression timer's decisions, driven by hand on a thread that never
// runs: a moving change count only records it, an unchanged one steps, a
// busy terminal waits.
TEST(RendererCompressionTimerTest, StepsOnlyAfterAPeriodWithoutChanges) {
  TestRenderer r(80, 24);
  runtime::RendererMailbox mailbox;
  RendererThread* thread = *renderer_thread_init({.allocator = c_allocator(),
                                                  .renderer = &r.renderer,
                                                  .state = &r.state,
                                                  .mailbox = &mailbox,
                                                  .scrollback_compression = true});
  std::string output;
  for (int i = 0; i < 6000; ++i) output += std::string(79, 'y') + "\r\n";
  r.feed(output);
  Completion& timer = thread->compression.timer;
  auto fire = [&] {
    return renderer_compression_timer_callback(thread, &thread->loop, &timer,
                                               CompletionResult{.tag = OperationTag::timer, .present = true});
  };
  EXPECT_EQ(fire(), CallbackAction::rearm);  // first sight of the count
  EXPECT_FALSE(any_history_compressed(r));
  r.feed(output);  // output moved the count
  EXPECT_EQ(fire(), CallbackAction::rearm);
  EXPECT_FALSE(any_history_compressed(r));

  futex_mutex_lock(&r.mutex);  // busy: no step
  EXPECT_EQ(fire(), CallbackAction::rearm);
  futex_mutex_unlock(&r.mutex);
  EXPECT_FALSE(any_history_compressed(r));

  CallbackAction action = fire();
  EXPECT_TRUE(any_history_compressed(r));
  int steps = 1;
  while (action == CallbackAction::rearm && steps < 10000) {
    action = fire();
    ++steps;
  }
  EXPECT_EQ(action, CallbackAction::disarm);  // the pass completed

  thread->scrollback_compression = false;
  EXPECT_EQ(fire(), CallbackAction::disarm);
  renderer_thread_deinit(thread);
}

}  // namespace
}  // namespace plinket::renderer
