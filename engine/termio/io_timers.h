// The io thread's four one-shot timers: the synchronized-output reset, the
// selection-scroll tick, the resize coalescing and the termios poll that
// notices password prompts. Messages arm them (io_message.cpp); each
// callback re-arms its own timer while it is still wanted.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/completion.h"
#include "engine/base/surface_size.h"

namespace plinket::termio {

struct IoThreadData;

inline constexpr int64_t kSyncResetNs = 1'000'000'000;
inline constexpr int64_t kSelectionScrollNs = 15'000'000;
inline constexpr int64_t kResizeCoalesceNs = 25'000'000;
inline constexpr int64_t kTermiosPollNs = 200'000'000;

// Whether the loop still holds the timer.
inline bool io_timer_running(const Completion& timer) { return timer.state != CompletionState::dead; }

// The loop's clock refreshed, plus `ns`.
Timespec io_timer_deadline(Loop* loop, int64_t ns);
// Registers `timer` to fire `ns` from now with the thread data.
void io_timer_start(IoThreadData& data, Completion& timer, int64_t ns, CompletionCallback callback);
// Whether a timer's outcome ends its callback: a cancellation silently, an
// error with `warning` and the error, logged in scope io_thread.
bool io_timer_ended(const CompletionResult& result, std::string_view warning);

// Starts the reset for 1 s, or moves a running one to 1 s from now.
void io_sync_output_start(IoThreadData& data);
// True starts the ticks unless they run; false lets the next be the last.
void io_selection_scroll(IoThreadData& data, bool active);
// Keeps the size; the first of a burst starts the 25 ms timer.
void io_resize(IoThreadData& data, const runtime::SurfaceSize& size);
// Applies a size at once: the child's, the pty's, the terminal's and the
// renderer's.
void io_resize_now(IoThreadData& data, const runtime::SurfaceSize& size);
// Starts the 200 ms poll unless it runs.
void io_termios_poll_start(IoThreadData& data);
// While focused, a poll that sleeps looks at once and starts again.
void io_termios_poll_wake(IoThreadData& data);
// One poll: reads the pty's mode and tells the host when password input
// starts or ends.
void io_termios_check(IoThreadData& data);

CallbackAction io_sync_reset_callback(void* userdata, Loop* loop, Completion* completion, CompletionResult result);
CallbackAction io_selection_scroll_callback(void* userdata, Loop* loop, Completion* completion,
                                            CompletionResult result);
CallbackAction io_resize_coalesce_callback(void* userdata, Loop* loop, Completion* completion,
                                           CompletionResult result);
CallbackAction io_termios_timer_callback(void* userdata, Loop* loop, Completion* completion, CompletionResult result);

}  // namespace plinket::termio
