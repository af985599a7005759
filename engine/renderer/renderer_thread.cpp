// The renderer thread's life: start-up, the loop, the wake-ups, the render
// step and the exit clean-up.
#include "engine/renderer/renderer_thread.h"

#include <pthread.h>

#include <algorithm>
#include <cerrno>
#include <utility>

#include "engine/base/crash.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/renderer/frame_update.h"
#include "pkg/macos/os_signpost.h"

namespace plinket::renderer {

namespace {

// Runs a renderer's event loop on a thread of its own. Three eventfd waits feed that loop: a
// wake-up drains the mailbox and then asks for a paced render step, a draw-now request draws what
// the last frame update left, and a stop request ends the loop. A render step times itself, and
// that time sets how far apart the next steps may come under heavy output. The calls belong in the
// order init, spawn, stop, deinit, because stop joins the thread that still uses the record and
// deinit frees it. What the draw side shares, such as the renderer's marks, is touched under the
// draw mutex.
constexpr std::string_view kScope = "renderer_thread";

// The thread goes in as userdata, which the callbacks cast back. The result must be stored in the
// record before it is added, since the loop is handed its address.
Completion eventfd_wait(RendererThread& thread, Async& async, CompletionCallback callback) {
  return Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&async)}},
                    .userdata = &thread,
                    .callback = callback};
}

// Runs on each way out of run(), a failed start included. The active flag is cleared before the
// release, so that the release already sees an inactive renderer and frees the pipelines too.
void exit_cleanup(RendererThread& thread) {
  Renderer& renderer = *thread.renderer;
  renderer_with_draw_mutex(renderer, [&] {
    renderer.active.store(false, std::memory_order_release);
    renderer_release_frame_resources(renderer);
    if (renderer.hooks.release_images != nullptr) renderer.hooks.release_images(renderer.hooks.ctx, renderer);
  });
  if (renderer.hooks.display_link_stop != nullptr)
    renderer.hooks.display_link_stop(renderer.hooks.ctx, renderer);
  crash_context_clear();
}

// Start-up up to the first loop pass; false when the first wake-up failed.
bool start(RendererThread& thread) {
  if (thread.crash_size != nullptr) crash_context_set(CrashThreadKind::renderer, thread.crash_size);
  renderer_thread_set_qos(thread);
  Renderer& renderer = *thread.renderer;
  if (renderer.hooks.display_link_sync != nullptr)
    renderer.hooks.display_link_sync(renderer.hooks.ctx, renderer);
  thread.wakeup_wait = eventfd_wait(thread, thread.wakeup, renderer_mailbox_drain);
  thread.stop_wait = eventfd_wait(thread, thread.stop, renderer_thread_stop_callback);
  thread.draw_now_wait = eventfd_wait(thread, thread.draw_now, renderer_draw_now_callback);
  loop_add(&thread.loop, &thread.wakeup_wait);
  loop_add(&thread.loop, &thread.stop_wait);
  loop_add(&thread.loop, &thread.draw_now_wait);
  // The thread wakes itself, so that messages queued before the loop ran are handled and a first
  // frame is rendered without waiting for a sender.
  if (Result<void> woken = async_notify(&thread.wakeup); !woken) {
    log_warn(kScope, "error in renderer err={}", woken.error());
    return false;
  }
  renderer_cursor_blink_start(thread);
  renderer_sync_draw_timer(thread);
  return true;
}

void run(RendererThread& thread) {
  // A failed start skips the loop only; the caller still goes on to the exit clean-up.
  if (!start(thread)) return;
  // Until the stop wake-up sets the stop flag, or nothing is armed any more.
  if (Result<void> ran = loop_run_until_done(&thread.loop); !ran) {
    log_warn(kScope, "error in renderer err={}", ran.error());
  }
}

}  // namespace

Result<RendererThread*> renderer_thread_init(const RendererThreadOptions& options) {
  auto* thread = options.allocator.create<RendererThread>();
  if (thread == nullptr) return fail(Error::OutOfMemory);
  thread->allocator = options.allocator;
  thread->renderer = options.renderer;
  thread->state = options.state;
  thread->mailbox = options.mailbox;
  thread->crash_size = options.crash_size;
  thread->scrollback_compression = options.scrollback_compression;
  Result<void> made = loop_init(&thread->loop);
  Async* asyncs[] = {&thread->wakeup, &thread->stop, &thread->draw_now};
  size_t made_asyncs = 0;
  // The count goes up only after a success, so on failure it covers just the finished wake-ups: if
  // the second one fails it is 1, and only the first is undone.
  for (; made && made_asyncs < 3; ++made_asyncs) {
    made = async_init(asyncs[made_asyncs]);
    if (!made) break;
  }
  if (!made) {
    for (size_t i = 0; i < made_asyncs; ++i) async_deinit(asyncs[i]);
    loop_deinit(&thread->loop);
    options.allocator.destroy(thread);
    return fail(made.error());
  }
  // Done last, so that no failure path leaves the renderer pointing into a freed record.
  thread->renderer->draw_now = &thread->draw_now;
  return thread;
}

Result<void> renderer_thread_spawn(RendererThread* thread) {
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) return fail(Error::SystemResources);
  // The first error is kept and skips the calls after it, while the attributes are destroyed on
  // success and failure alike.
  int err = pthread_attr_setstacksize(&attr, kRendererThreadStackSize);
  if (err == 0) err = pthread_attr_setguardsize(&attr, kRendererThreadGuardSize);
  if (err == 0) err = pthread_create(&thread->thread, &attr, renderer_thread_main, thread);
  pthread_attr_destroy(&attr);
  if (err == 0) {
    thread->started = true;
    return {};
  }
  return fail(err == EAGAIN ? Error::SystemResources : Error::Unexpected);
}

void renderer_thread_stop(RendererThread* thread) {
  // Without a started thread there is nothing valid to join; clearing the flag below also makes a
  // second stop do nothing.
  if (!thread->started) return;
  if (Result<void> notified = async_notify(&thread->stop); !notified) {
    log_error("surface", "error notifying renderer thread to stop, may stall err={}", notified.error());
  }
  // Joins even when the notification failed, because the thread may still be using the record that
  // deinit frees.
  pthread_join(thread->thread, nullptr);
  thread->started = false;
}

void renderer_thread_deinit(RendererThread* thread) {
  while (std::optional<runtime::RendererMessage> message = mailbox_pop(thread->mailbox)) {
    renderer_message_discard(*message);
  }
  loop_deinit(&thread->loop);
  // Cleared only if it still points at this thread's wake-up, so that a pointer set by another
  // record survives.
  if (thread->renderer->draw_now == &thread->draw_now) thread->renderer->draw_now = nullptr;
  async_deinit(&thread->draw_now);
  async_deinit(&thread->stop);
  async_deinit(&thread->wakeup);
  // Copied out first, as the allocator is stored inside the record it is about to destroy.
  Allocator allocator = thread->allocator;
  allocator.destroy(thread);
}

void* renderer_thread_main(void* arg) {
  auto& thread = *static_cast<RendererThread*>(arg);
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "renderer");
  run(thread);
  exit_cleanup(thread);
  signal_stack_remove(signal_stack);
  return nullptr;
}

CallbackAction renderer_mailbox_drain(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto& thread = *static_cast<RendererThread*>(userdata);
  if (!result.value) {
    log_error(kScope, "error in wakeup err={}", result.value.error());
    return CallbackAction::rearm;
  }
  macos::os_signpost_emit(macos::Signpost::renderer_woken, thread.state);
  // Senders refill the mailbox as it drains; past the bound the frame is
  // rendered first and the rest waits for the wake-up given to itself.
  for (uint32_t handled_count = 0;; ++handled_count) {
    // Checked before the pop, so exactly 256 messages are handled and the next one stays queued
    // rather than being popped and lost.
    if (handled_count == kDrainMessageLimit) {
      if (!thread.drain_limit_logged) log_info(kScope, "mailbox drain limit={} reached", kDrainMessageLimit);
      thread.drain_limit_logged = true;
      (void)async_notify(&thread.wakeup);
      break;
    }
    std::optional<runtime::RendererMessage> message = mailbox_pop(thread.mailbox);
    if (!message) break;
    // A failed message ends this drain but not the render step below; the messages behind it stay
    // in the mailbox for a later wake-up.
    if (Result<void> handled = renderer_thread_handle_message(thread, *message); !handled) {
      log_error(kScope, "error draining mailbox err={}", handled.error());
      break;
    }
  }
  renderer_thread_render_paced(thread);
  if (thread.scrollback_compression) renderer_scrollback_idle_check(thread);
  return CallbackAction::rearm;
}

// The wait's result is not looked at, so even a failed wait ends the loop. Disarming keeps the
// wait from being added again.
CallbackAction renderer_thread_stop_callback(void* userdata, Loop* loop, Completion*, CompletionResult) {
  auto& thread = *static_cast<RendererThread*>(userdata);
  async_eventfd_drain(&thread.stop);
  loop_stop(loop);
  return CallbackAction::disarm;
}

CallbackAction renderer_draw_now_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto& thread = *static_cast<RendererThread*>(userdata);
  if (!result.value) {
    log_error(kScope, "error in draw now err={}", result.value.error());
    return CallbackAction::rearm;
  }
  // Forced, so a running display link does not put it off; a hidden surface is still not drawn.
  renderer_thread_draw_frame(thread, true);
  return CallbackAction::rearm;
}

void renderer_thread_render(RendererThread& thread) {
  Renderer& renderer = *thread.renderer;
  // Tested before visibility, so that an inactive renderer gives up its frame resources even while
  // hidden.
  if (!renderer.active.load(std::memory_order_acquire)) {
    renderer_with_draw_mutex(renderer, [&] { renderer_release_frame_resources(renderer); });
    return;
  }
  if (!thread.flags.visible) return;
  const int64_t start_ns = renderer_uptime_ns();
  thread.last_render_ns = start_ns;
  // Read before the update, so that output arriving during this step counts towards the next one.
  thread.last_render_output = thread.state->output_bytes.load(std::memory_order_relaxed);
  if (Result<void> updated =
          renderer_update_frame(renderer, *thread.state, thread.flags.cursor_blink_visible);
      !updated) {
    log_warn(kScope, "error rendering err={}", updated.error());
  }
  // A timer that already runs is left alone, so that rendering does not keep restarting the blink.
  if (renderer.cursor_blinks && thread.flags.focused && !renderer_timer_running(thread.cursor)) {
    renderer_cursor_blink_start(thread);
  }
  renderer_thread_draw_frame(thread, false);
  thread.last_render_step_ns = renderer_uptime_ns() - start_ns;
  renderer_sync_draw_timer(thread);
}

// Eight times the step, held between 16 and 50 ms: a 1 ms step gives 16 ms, 4 ms gives 32 ms, and
// 10 ms gives 50 ms instead of 80.
int64_t renderer_flood_pace_ns(int64_t step_ns) {
  return std::clamp(step_ns * kFloodStepShare, kRenderPaceNs, kFloodPaceMaxNs);
}

// The step's own time, held between 2 and 8 ms: 1 ms gives 2 ms, 5 ms stays 5 ms, and 20 ms gives
// 8 ms.
int64_t renderer_flood_quiet_ns(int64_t step_ns) { return std::clamp(step_ns, kRenderQuietNs, kFloodQuietMaxNs); }

void renderer_thread_render_paced(RendererThread& thread) {
  // A step is already held back, and its timer will take in this wake-up as well.
  if (renderer_timer_running(thread.pace)) return;
  const int64_t pace = renderer_flood_pace_ns(thread.last_render_step_ns);
  // Before the first step the full pace counts as elapsed, so the first one is never held back.
  const int64_t since = thread.last_render_ns ? renderer_uptime_ns() - *thread.last_render_ns : pace;
  const uint64_t output = thread.state->output_bytes.load(std::memory_order_relaxed) - thread.last_render_output;
  // A key's echo, or a screen redrawn for it, is never held back.
  if (since >= pace || output < kRenderPaceBytes) {
    renderer_thread_render(thread);
    return;
  }
  thread.pace_output = thread.state->output_bytes.load(std::memory_order_relaxed);
  const int64_t quiet = renderer_flood_quiet_ns(thread.last_render_step_ns);
  // The delay is above zero here, since less than the pace has passed. With 4 ms steps the pace is
  // 32 ms and the look interval 4 ms: 10 ms after the last step the timer is set to 4 ms, and 30
  // ms after it to the remaining 2 ms.
  renderer_timer_reset(thread, thread.pace, std::min(pace - since, quiet), renderer_pace_timer_callback);
}

void renderer_thread_draw_frame(RendererThread& thread, bool forced) {
  if (!thread.flags.visible) return;
  Renderer& renderer = *thread.renderer;
  const RendererHooks& hooks = renderer.hooks;
  // A running link draws a frame that follows another closely at its next
  // tick; the first after a quiet interval is drawn now, which that tick
  // then shows.
  const bool paced = hooks.display_link_running != nullptr && hooks.display_link_running(hooks.ctx, renderer) &&
                     renderer_frame_recent(renderer, renderer_uptime_ns());
  if (!forced && paced) return;
  if (hooks.draw_now == nullptr) return;
  if (Result<void> drawn = hooks.draw_now(hooks.ctx, renderer, false); !drawn) {
    log_warn(kScope, "error drawing err={}", drawn.error());
  }
  bool freed = false;
  // Read and cleared in one go under the mutex, so each mark is acted on once. Another draw that
  // frees blocks moves the timer, so it fires a full second after the latest.
  renderer_with_draw_mutex(renderer, [&] { freed = std::exchange(renderer.marks.blocks_freed, false); });
  if (freed) renderer_timer_reset(thread, thread.settle, kSettleNs, renderer_settle_timer_callback);
}

QosClass renderer_thread_qos(const RendererThreadFlags& flags) {
  // Hidden outranks focused: a focused but hidden surface still gets the utility class.
  if (!flags.visible) return QosClass::utility;
  return flags.focused ? QosClass::user_interactive : QosClass::user_initiated;
}

void renderer_thread_set_qos(RendererThread& thread) { thread.qos = renderer_thread_qos(thread.flags); }

void renderer_release_frame_resources(Renderer& renderer) {
  if (renderer.hooks.release_frame_resources != nullptr) {
    renderer.hooks.release_frame_resources(renderer.hooks.ctx, renderer);
  }
}

}  // namespace plinket::renderer
