// The "renderer" thread of a surface: one event loop that drains the
// renderer mailbox on every wake-up and then runs one render step (frame
// update, draw, draw-timer resync), blinks the cursor, paces custom-shader
// animation and frame-update deadlines with the draw timer, and compresses
// scrollback pages while the terminal is idle. The surface owns the record,
// the renderer and the mailbox; other threads reach the thread only through
// the mailbox and the three wake-ups.
#pragma once

#include <pthread.h>

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/async.h"
#include "engine/base/completion.h"
#include "engine/base/error.h"
#include "engine/base/loop.h"
#include "engine/base/surface_size.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/renderer_mailbox.h"
#include "engine/runtime/renderer_state.h"

namespace plinket::renderer {

inline constexpr int64_t kCursorBlinkNs = 600'000'000;
inline constexpr int64_t kAnimationFrameMs = 8;
// While this much output comes between render steps, they are at least
// kRenderPaceNs apart: a flood wakes the thread for every slot applied.
inline constexpr int64_t kRenderPaceNs = 16'000'000;
inline constexpr uint64_t kRenderPaceBytes = 16384;
// A flood's steps are further apart when a step takes long (a software
// driver draws a full screen of text in milliseconds of every core): they
// take at most one part in kFloodStepShare of the time, and come at least
// every kFloodPaceMaxNs so that the flood still moves.
inline constexpr int64_t kFloodStepShare = 8;
inline constexpr int64_t kFloodPaceMaxNs = 50'000'000;
// A held-back step looks at the output this often, and renders once a look
// finds that none came since the last: the end of a flood is drawn at once
// rather than at the end of the pace. A flood of slow steps is looked at
// once a step's time, up to kFloodQuietMaxNs: a pause shorter than a step is
// not taken for its end.
inline constexpr int64_t kRenderQuietNs = 2'000'000;
inline constexpr int64_t kFloodQuietMaxNs = 8'000'000;
inline constexpr int64_t kCompressionIdleNs = 250'000'000;
inline constexpr int64_t kCompressionStepNs = 1'000'000;
// How long drawing stays quiet after a draw that freed large blocks before
// malloc gives the free pages back.
inline constexpr int64_t kSettleNs = 1'000'000'000;
// Messages handled by one drain at most: four mailboxes' worth.
inline constexpr uint32_t kDrainMessageLimit = 256;
inline constexpr size_t kRendererThreadStackSize = 16u << 20;
inline constexpr size_t kRendererThreadGuardSize = 16u << 10;

// The scheduling classes the thread asks for; Linux keeps every thread at
// the process's priority, so the class is only recorded.
enum class QosClass : uint8_t { utility = 0x11, user_initiated = 0x19, user_interactive = 0x21 };

// A one-shot timer of the thread and the cancel that moves or ends it.
// A cancel that has landed is out of the loop's sight until its callback
// runs: a reset or cancel asked meanwhile waits in `then` for that callback.
struct RendererTimer {
  enum class Then : uint8_t { nothing, reset, cancel };
  Completion timer;
  Completion cancel;
  bool cancelling = false;  // the pending cancel ends the timer rather than moving it
  Then then = Then::nothing;
  Timespec then_deadline;
};

struct RendererThreadFlags {
  bool cursor_blink_visible = false;
  bool has_inspector = false;
  bool visible = true;
  bool focused = true;
};

// Every field is the thread's own once it runs, except the three wake-ups,
// which other threads notify.
struct RendererThread {
  Allocator allocator;
  Loop loop;
  Completion wakeup_wait;
  Completion stop_wait;
  Completion draw_now_wait;
  RendererTimer draw;
  RendererTimer cursor;
  RendererTimer compression;
  RendererTimer pace;
  RendererTimer settle;
  // When the last render step began, on the renderer's uptime clock (none
  // before the first), and the state's output bytes then.
  std::optional<int64_t> last_render_ns;
  uint64_t last_render_output = 0;
  int64_t last_render_step_ns = 0;  // how long the last render step took
  uint64_t pace_output = 0;  // the state's output bytes at the pace timer's last look
  uint64_t blink_output = 0;  // and at the cursor timer's last tick
  std::optional<uint64_t> last_change_count;
  Renderer* renderer = nullptr;
  runtime::RendererState* state = nullptr;
  runtime::RendererMailbox* mailbox = nullptr;
  const runtime::SurfaceSize* crash_size = nullptr;  // the surface's, for crash reports
  Async wakeup;
  Async stop;
  Async draw_now;
  bool draw_timer_for_deadline = false;
  bool scrollback_compression = true;
  RendererThreadFlags flags;
  QosClass qos = QosClass::user_interactive;
  bool drain_limit_logged = false;
  pthread_t thread{};
  bool started = false;
};

struct RendererThreadOptions {
  Allocator allocator;
  Renderer* renderer = nullptr;
  runtime::RendererState* state = nullptr;
  runtime::RendererMailbox* mailbox = nullptr;
  const runtime::SurfaceSize* crash_size = nullptr;
  bool scrollback_compression = true;
};

// Allocates the record with its loop and wake-ups: OutOfMemory, or the
// loop's or an eventfd's error, with nothing left behind.
Result<RendererThread*> renderer_thread_init(const RendererThreadOptions& options);

// Starts renderer_thread_main (16 MiB stack, 16 KiB guard): SystemResources
// when the system is out of threads, Unexpected for other refusals.
Result<void> renderer_thread_spawn(RendererThread* thread);

// Notifies the stop wake-up and waits for the thread to end.
void renderer_thread_stop(RendererThread* thread);

// After the thread has ended (or never started): frees what queued
// messages still own, the wake-ups, the loop and the record.
void renderer_thread_deinit(RendererThread* thread);

void* renderer_thread_main(void* thread);

// The render step: frame update, draw, draw-timer resync.
void renderer_thread_render(RendererThread& thread);

// The render step a wake-up asks for: at once unless the last one is younger
// than the flood's pace and kRenderPaceBytes of output came since; then
// when the pace timer fires, which takes in every wake-up until then: at
// the pace's end, or at its first look that finds no output since the last.
void renderer_thread_render_paced(RendererThread& thread);
// The pace of a flood whose render steps take `step_ns` each, and how often
// a step it holds back looks for its end.
int64_t renderer_flood_pace_ns(int64_t step_ns);
int64_t renderer_flood_quiet_ns(int64_t step_ns);

// Draws unless hidden; without `forced`, only when no display link paces
// the frames or the last one is a refresh interval old.
void renderer_thread_draw_frame(RendererThread& thread, bool forced);

// Arms, moves or leaves the draw timer for animation and deadlines.
void renderer_sync_draw_timer(RendererThread& thread);

// The draw timer's next period: the 8 ms animation interval when shorter
// than the time left to the deadline (taken as at least 8 ms), else the
// deadline's; none with neither, which leaves the timer as it is.
struct DrawTimerPlan {
  int64_t ms = 0;
  bool for_deadline = false;

  friend bool operator==(const DrawTimerPlan&, const DrawTimerPlan&) = default;
};
std::optional<DrawTimerPlan> renderer_draw_timer_plan(std::optional<int64_t> animation_ms,
                                                      std::optional<int64_t> deadline_left_ms);

QosClass renderer_thread_qos(const RendererThreadFlags& flags);
void renderer_thread_set_qos(RendererThread& thread);

// Handles one popped message; errors come only from a configuration
// change, whose records are freed either way.
Result<void> renderer_thread_handle_message(RendererThread& thread, runtime::RendererMessage& message);

// Frees what a message that will never be handled owns.
void renderer_message_discard(runtime::RendererMessage& message);

// With draw_mutex held: frees the frame resources (and the pipelines once
// the renderer is no longer active).
void renderer_release_frame_resources(Renderer& renderer);

// Timers. `reset` arms an unarmed timer and moves an armed one.
void renderer_timer_reset(RendererThread& thread, RendererTimer& timer, int64_t ns,
                          CompletionCallback callback);
bool renderer_timer_armed(const RendererTimer& timer);
// Armed, and no cancel under way that will end it.
bool renderer_timer_running(const RendererTimer& timer);
void renderer_timer_cancel(RendererThread& thread, RendererTimer& timer, CompletionCallback callback);
void renderer_cursor_blink_start(RendererThread& thread);
void renderer_scrollback_idle_check(RendererThread& thread);

CallbackAction renderer_mailbox_drain(void* userdata, Loop* loop, Completion* completion,
                                      CompletionResult result);
CallbackAction renderer_thread_stop_callback(void* userdata, Loop* loop, Completion* completion,
                                             CompletionResult result);
CallbackAction renderer_draw_now_callback(void* userdata, Loop* loop, Completion* completion,
                                          CompletionResult result);
CallbackAction renderer_draw_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                            CompletionResult result);
CallbackAction renderer_pace_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                            CompletionResult result);
CallbackAction renderer_cursor_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                              CompletionResult result);
CallbackAction renderer_cursor_cancel_callback(void* userdata, Loop* loop, Completion* completion,
                                               CompletionResult result);
CallbackAction renderer_compression_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                                   CompletionResult result);
CallbackAction renderer_settle_timer_callback(void* userdata, Loop* loop, Completion* completion,
                                              CompletionResult result);

}  // namespace plinket::renderer
