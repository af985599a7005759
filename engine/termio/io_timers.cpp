// The timer plumbing and the two simplest timers: the synchronized-output
// reset and the selection-scroll tick.
#include "engine/termio/io_timers.h"

#include <time.h>

#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_thread";

}  // namespace

// Overwrites the whole completion, so the loop must have let go of the timer: callers test
// io_timer_running first.
void io_timer_start(IoThreadData& data, Completion& timer, int64_t ns, CompletionCallback callback) {
  timer = Completion{.op = {.tag = OperationTag::timer, .timer = {.next = io_timer_deadline(data.loop, ns)}},
                     .userdata = &data,
                     .callback = callback};
  loop_add(data.loop, &timer);
}

bool io_timer_ended(const CompletionResult& result, std::string_view warning) {
  if (result.value) return completion_result_trigger(result) == TimerTrigger::cancel;
  if (result.value.error() != Error::Canceled) log_warn(kScope, "{}{}", warning, result.value.error());
  return true;
}

Timespec io_timer_deadline(Loop* loop, int64_t ns) {
  timespec now{};
  // A callback may run well after the loop last read its clock, and a deadline counted from that
  // older time would come early. If the read fails, the loop's last time serves.
  if (clock_gettime(CLOCK_MONOTONIC, &now) == 0) loop->now = Timespec{now.tv_sec, now.tv_nsec};
  return timespec_add_ns(loop->now, ns);
}

// Each call pushes the deadline out: started at 0 s the reset is due at 1 s, and a second call at
// 0.4 s moves it to 1.4 s. How it moves depends on where the loop holds the timer.
void io_sync_output_start(IoThreadData& data) {
  IoThread& io = *data.io;
  Completion& timer = io.sync_reset;
  if (!io_timer_running(timer)) {
    io_timer_start(data, timer, kSyncResetNs, io_sync_reset_callback);
    return;
  }
  Timespec deadline = io_timer_deadline(data.loop, kSyncResetNs);
  // Not in the loop's heap yet: its deadline can simply change, and so does
  // the reset a cancel on its way would move it to.
  if (timer.state == CompletionState::adding) {
    timer.op.timer.next = deadline;
    timer.op.timer.reset = deadline;
    return;
  }
  // Past the adding state `next` is left alone, since the loop orders its timers by it. The new
  // deadline goes into `reset`, and the cancel below makes the loop apply it.
  timer.op.timer.has_reset = true;
  timer.op.timer.reset = deadline;
  // One the loop let go of when the timer was added again is meant for
  // this registration now.
  if (io_timer_running(io.sync_cancel)) {
    io.sync_cancel.op.cancel.target = &timer;
    return;
  }
  // One cancel serves a burst of calls: while it is under way, later calls only update `reset`.
  // Its own outcome needs no handling, so the callback just ends it.
  io.sync_cancel = Completion{.op = {.tag = OperationTag::cancel, .cancel = {.target = &timer}},
                              .userdata = nullptr,
                              .callback = [](void*, Loop*, Completion*, CompletionResult) {
                                return CallbackAction::disarm;
                              }};
  loop_add(data.loop, &io.sync_cancel);
}

CallbackAction io_sync_reset_callback(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  if (io_timer_ended(result, "error during sync reset callback err=")) return CallbackAction::disarm;
  FutexMutex* mutex = data->renderer_state->mutex;
  futex_mutex_lock(mutex);
  // The terminal is shared with other threads, so the mode changes under its mutex; the renderer
  // is then woken to draw what the mode held back.
  terminal::modes_set(data->renderer_state->terminal->modes, terminal::Mode::synchronized_output, false);
  if (data->termio->renderer_wakeup != nullptr) (void)async_notify(data->termio->renderer_wakeup);
  futex_mutex_unlock(mutex);
  return CallbackAction::disarm;
}

void io_selection_scroll(IoThreadData& data, bool active) {
  IoThread& io = *data.io;
  // Stored even while the timer runs: a false takes effect at the next tick, and a true that
  // arrives before then keeps the same timer going, so two never run at once.
  io.selection_scroll_active = active;
  if (active && !io_timer_running(io.selection_scroll)) {
    io_timer_start(data, io.selection_scroll, kSelectionScrollNs, io_selection_scroll_callback);
  }
}

CallbackAction io_selection_scroll_callback(void* userdata, Loop* loop, Completion* completion,
                                            CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  if (io_timer_ended(result, "error during selection scroll callback err=")) return CallbackAction::disarm;
  bool active = data->io->selection_scroll_active;
  // A full mailbox drops the tick: the next one comes 15 ms later.
  (void)runtime::app_mailbox_push_surface_message(
      data->termio->app, runtime::surface_message_flag(runtime::SurfaceMessageTag::selection_scroll_tick, active),
      kPushInstant);
  // The tick after a false is still pushed, carrying that false, before the timer ends.
  if (!active) return CallbackAction::disarm;
  // Counted from now, not from the missed deadline, so late ticks do not bunch up: one due at 15
  // ms but run at 20 ms is followed by one at 35 ms.
  completion->op.timer.next = io_timer_deadline(loop, kSelectionScrollNs);
  return CallbackAction::rearm;
}

}  // namespace plinket::termio
