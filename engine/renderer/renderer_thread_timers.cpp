// The renderer thread's timers: the cursor blink, the draw timer that paces
// custom-shader animation and frame-update deadlines, the pace timer that
// holds back a render step woken too soon after the last, and the
// scrollback compression that runs while the terminal stays unchanged.
#include <time.h>

#include <algorithm>
#include <cstdlib>

#include "engine/base/log.h"
#include "engine/renderer/frame_update.h"
#include "engine/renderer/renderer_thread.h"
#include "engine/renderer/renderer_trim.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/terminal.h"

namespace plinket::renderer {

namespace {

constexpr std::string_view kScope = "renderer_thread";
constexpr uint64_t kChangeCountBits = (uint64_t{1} << 48) - 1;

Timespec deadline_in(Loop* loop, int64_t ns) {
  timespec now{};
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) loop->now = Timespec{now.tv_sec, now.tv_nsec};
  return timespec_add_ns(loop->now, ns);
}


// Whether a timer's result ends its callback: an error (logged with
// `warning` unless it is the cancellation) or the cancel trigger.
bool timer_ended(const CompletionResult& result, std::string_view warning) {
  if (result.value) return completion_result_trigger(result) == TimerTrigger::cancel;
  if (result.value.error() != Error::Canceled && !warning.empty())
    log_warn(kScope, "{}{}", warning, result.value.error());
  return true;
}

uint64_t change_count(const terminal::Terminal& terminal) {
  return terminal.active->pages.change_count & kChangeCountBits;
}

std::optional<int64_t> animation_interval_ms(const Renderer& renderer) {
  if (!renderer.marks.custom_shaders_present) return std::nullopt;
  switch (renderer.config->custom_shader_animation) {
    case runtime::ShaderAnimation::always:
      return kAnimationFrameMs;
    case runtime::ShaderAnimation::true_:
      if (renderer.focused.load(std::memory_order_relaxed)) return kAnimationFrameMs;
      return std::nullopt;
    case runtime::ShaderAnimation::false_:
      return std::nullopt;
  }
  return std::nullopt;
}

std::optional<int64_t> deadline_interval_ms(const Renderer& renderer) {
  if (!renderer.animation_clock_start || !renderer.animation_deadline) return std::nullopt;
  int64_t elapsed_ms = (renderer_uptime_ns() - *renderer.animation_clock_start) / 1'000'000;
  return std::max<int64_t>(static_cast<int64_t>(*renderer.animation_deadline) - elapsed_ms, 0);
}

// Whether a cancel is still on its way; one the loop let go of when the
// timer was added again is aimed at the new registration, which it is
// now meant for.
bool cancel_on_its_way(RendererTimer& timer) {
  if (timer.cancel.state == CompletionState::dead) return false;
  timer.cancel.op.cancel.target = &timer.timer;
  return true;
}

// The cancel has done its work and waits for its callback to run.
bool cancel_landed(const RendererTimer& timer) {
  return timer.cancel.state == CompletionState::active && timer.cancel.result.present;
}

void submit_cancel(Loop* loop, RendererTimer& timer, CompletionCallback callback) {
  timer.cancel = Completion{.op = {.tag = OperationTag::cancel, .cancel = {.target = &timer.timer}},
                            .userdata = &timer,
                            .callback = callback};
  loop_add(loop, &timer.cancel);
}

CallbackAction cancel_done(void* userdata, Loop* loop, Completion* completion, CompletionResult);

void reset_at(Loop* loop, RendererTimer& timer, Timespec deadline, void* userdata, CompletionCallback callback) {
  if (cancel_landed(timer)) {
    timer.then = RendererTimer::Then::reset;
    timer.then_deadline = deadline;
    timer.cancelling = false;
    return;
  }
  if (!renderer_timer_armed(timer)) {
    timer.cancelling = false;
    timer.timer = Completion{
        .op = {.tag = OperationTag::timer, .timer = {.next = deadline}}, .userdata = userdata, .callback = callback};
    loop_add(loop, &timer.timer);
    return;
  }
  const bool cancel_pending = cancel_on_its_way(timer);
  // Not in the loop's heap yet: its deadline can simply change. A cancel
  // queued behind it finds it in the heap and must move it, not end it.
  if (timer.timer.state == CompletionState::adding) {
    timer.timer.op.timer.next = deadline;
    if (!cancel_pending) return;
  }
  timer.timer.op.timer.has_reset = true;
  timer.timer.op.timer.reset = deadline;
  timer.cancelling = false;
  if (!cancel_pending) submit_cancel(loop, timer, cancel_done);
}

void cancel_in(Loop* loop, RendererTimer& timer, CompletionCallback callback) {
  if (cancel_landed(timer)) {
    timer.then = RendererTimer::Then::cancel;
    timer.cancelling = true;
    return;
  }
  if (!renderer_timer_armed(timer) || timer.cancelling) return;
  timer.timer.op.timer.has_reset = false;
  timer.cancelling = true;
  if (!cancel_on_its_way(timer)) submit_cancel(loop, timer, callback);
}

// The last step of every cancel: what was asked while it had landed is
// done now, with the cancel's own callback for a further cancel.
CallbackAction cancel_done(void* userdata, Loop* loop, Completion* completion, CompletionResult) {
  auto& timer = *static_cast<RendererTimer*>(userdata);
  timer.cancelling = false;
  switch (std::exchange(timer.then, RendererTimer::Then::nothing)) {
    case RendererTimer::Then::nothing: break;
    case RendererTimer::Then::reset:
      reset_at(loop, timer, timer.then_deadline, timer.timer.userdata, timer.timer.callback);
      break;
    case RendererTimer::Then::cancel: cancel_in(loop, timer, completion->callback); break;
  }
  return CallbackAction::disarm;
}

}  // namespace

bool renderer_timer_armed(const RendererTimer& timer) { return timer.timer.state != CompletionState::dead; }

bool renderer_timer_running(const RendererTimer& timer) { return renderer_timer_armed(timer) && !timer.cancelling; }

void renderer_timer_reset(RendererThread& thread, RendererTimer& timer, int64_t ns,
                          CompletionCallback callback) {
  reset_at(&thread.loop, timer, deadline_in(&thread.loop, ns), &thread, callback);
}

void renderer_timer_cancel(RendererThread& thread, RendererTimer& timer, CompletionCallback callback) {
  cancel_in(&thread.loop, timer, callback != nullptr ? callback : cancel_done);
}

// --- cursor blink -----------------------------------------------------------

void renderer_cursor_blink_start(RendererThread& thread) {
  renderer_timer_reset(thread, thread.cursor, kCursorBlinkNs, renderer_cursor_timer_callback);
}

CallbackAction renderer_cursor_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                              CompletionResult result) {
  if (!result.value && result.value.error() != Error::Canceled) {
    log_warn(kScope, "error in cursor timer callback err={}", result.value.error());
    std::abort();
  }
  if (timer_ended(result, {})) return CallbackAction::disarm;
  if (userdata == nullptr) {
    log_warn(kScope, "render callback fired without data set");
    return CallbackAction::disarm;
  }
  auto& thread = *static_cast<RendererThread*>(userdata);
  // A still cursor, or one nobody sees, needs no ticks: the render step
  // starts them again once a shown cursor blinks.
  if (!thread.renderer->cursor_blinks || !thread.flags.visible) {
    thread.flags.cursor_blink_visible = true;
    return CallbackAction::disarm;
  }
  completion->op.timer.next = deadline_in(loop, kCursorBlinkNs);
  // Output since the last tick keeps a shown cursor shown, as a reset
  // would: the io-reader's resets come at most every 500 ms, and a blink
  // between two of them draws a frame that holds back the paint of the
  // next echo.
  const uint64_t output = thread.state->output_bytes.load(std::memory_order_relaxed);
  const bool kept = thread.flags.cursor_blink_visible && output != thread.blink_output;
  thread.blink_output = output;
  if (kept) return CallbackAction::rearm;
  thread.flags.cursor_blink_visible = !thread.flags.cursor_blink_visible;
  (void)async_notify(&thread.wakeup);
  return CallbackAction::rearm;
}

CallbackAction renderer_cursor_cancel_callback(void* userdata, Loop* loop, Completion* completion,
                                               CompletionResult result) {
  if (!result.value && result.value.error() != Error::Canceled) {
    log_warn(kScope, "error in cursor cancel callback err={}", result.value.error());
    std::abort();
  }
  return cancel_done(userdata, loop, completion, result);
}

// --- draw timer -------------------------------------------------------------

std::optional<DrawTimerPlan> renderer_draw_timer_plan(std::optional<int64_t> animation_ms,
                                                      std::optional<int64_t> deadline_left_ms) {
  if (deadline_left_ms) {
    int64_t deadline_ms = std::max(*deadline_left_ms, kAnimationFrameMs);
    if (animation_ms && *animation_ms < deadline_ms) return DrawTimerPlan{*animation_ms, false};
    return DrawTimerPlan{deadline_ms, true};
  }
  if (animation_ms) return DrawTimerPlan{*animation_ms, false};
  return std::nullopt;
}

void renderer_sync_draw_timer(RendererThread& thread) {
  const Renderer& renderer = *thread.renderer;
  std::optional<DrawTimerPlan> plan =
      renderer_draw_timer_plan(animation_interval_ms(renderer), deadline_interval_ms(renderer));
  if (!plan) return;
  thread.draw_timer_for_deadline = plan->for_deadline;
  renderer_timer_reset(thread, thread.draw, plan->ms * 1'000'000, renderer_draw_timer_callback);
}

CallbackAction renderer_draw_timer_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  if (timer_ended(result, {})) return CallbackAction::disarm;
  if (userdata == nullptr) {
    log_warn(kScope, "animation callback fired without data set");
    return CallbackAction::disarm;
  }
  auto& thread = *static_cast<RendererThread*>(userdata);
  if (!thread.flags.visible) return CallbackAction::disarm;
  if (thread.draw_timer_for_deadline) {
    renderer_thread_render(thread);
  } else {
    renderer_thread_draw_frame(thread, false);
    renderer_sync_draw_timer(thread);
  }
  return CallbackAction::disarm;
}

// Settled, the screen needs the frame shown and the one before it (a
// blink's), not the other slots' frames of screens gone; and malloc keeps
// the blocks a draw freed in the drawing thread's arena (a start-up's
// shader builds and frame targets: about 10 MiB on the software driver)
// unless asked to give them back.
CallbackAction renderer_settle_timer_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  if (timer_ended(result, "error in settle timer err=")) return CallbackAction::disarm;
  if (userdata != nullptr) {
    Renderer& renderer = *static_cast<RendererThread*>(userdata)->renderer;
    if (renderer.hooks.release_unshown_frames != nullptr) {
      renderer_with_draw_mutex(renderer, [&] { renderer.hooks.release_unshown_frames(renderer.hooks.ctx, renderer); });
    }
  }
  renderer_trim_freed_memory();
  return CallbackAction::disarm;
}

CallbackAction renderer_pace_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                            CompletionResult result) {
  if (timer_ended(result, "error in pace timer err=")) return CallbackAction::disarm;
  auto& thread = *static_cast<RendererThread*>(userdata);
  const uint64_t output = thread.state->output_bytes.load(std::memory_order_relaxed);
  const int64_t left = renderer_flood_pace_ns(thread.last_render_step_ns) -
                       (renderer_uptime_ns() - thread.last_render_ns.value_or(0));
  if (left > 0 && output != thread.pace_output) {
    thread.pace_output = output;
    const int64_t quiet = renderer_flood_quiet_ns(thread.last_render_step_ns);
    completion->op.timer.next = deadline_in(loop, std::min(left, quiet));
    return CallbackAction::rearm;
  }
  renderer_thread_render(thread);
  return CallbackAction::disarm;
}

// --- scrollback compression -------------------------------------------------

void renderer_scrollback_idle_check(RendererThread& thread) {
  FutexMutex* mutex = thread.state->mutex;
  if (!futex_mutex_try_lock(mutex)) {
    if (!renderer_timer_armed(thread.compression)) {
      renderer_timer_reset(thread, thread.compression, kCompressionIdleNs,
                           renderer_compression_timer_callback);
    }
    return;
  }
  uint64_t count = change_count(*thread.state->terminal);
  bool unchanged = thread.last_change_count == count;
  thread.last_change_count = count;
  futex_mutex_unlock(mutex);
  if (!unchanged) {
    renderer_timer_reset(thread, thread.compression, kCompressionIdleNs, renderer_compression_timer_callback);
  }
}

CallbackAction renderer_compression_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                                   CompletionResult result) {
  if (timer_ended(result, "error in compression timer err=")) return CallbackAction::disarm;
  if (userdata == nullptr) return CallbackAction::disarm;
  auto& thread = *static_cast<RendererThread*>(userdata);
  if (!thread.scrollback_compression) return CallbackAction::disarm;
  FutexMutex* mutex = thread.state->mutex;
  int64_t next_ns = kCompressionIdleNs;
  if (futex_mutex_try_lock(mutex)) {
    terminal::Terminal& terminal = *thread.state->terminal;
    uint64_t count = change_count(terminal);
    if (thread.last_change_count == count) {
      terminal::CompressionStep step = terminal::compression_timer_step(terminal.active->pages);
      futex_mutex_unlock(mutex);
      if (step != terminal::CompressionStep::more) return CallbackAction::disarm;
      next_ns = kCompressionStepNs;
    } else {
      thread.last_change_count = count;
      futex_mutex_unlock(mutex);
    }
  }
  completion->op.timer.next = deadline_in(loop, next_ns);
  return CallbackAction::rearm;
}

}  // namespace plinket::renderer
