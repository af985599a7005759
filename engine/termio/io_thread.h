// The io thread of a surface: `IoThread`, its loop, mailbox and wake-ups,
// owned by the surface; `IoThreadData`, one run of the thread, on its
// stack; and the thread's body with its two wait callbacks.
#pragma once

#include <pthread.h>
#include <sys/types.h>

#include <atomic>
#include <cstdint>
#include <optional>

#include "engine/base/async.h"
#include "engine/base/completion.h"
#include "engine/base/loop.h"
#include "engine/runtime/io_mailbox.h"
#include "engine/runtime/surface_message.h"
#include "engine/termio/io_pending_message.h"
#include "engine/termio/io_writer.h"
#include "engine/termio/read_thread.h"
#include "engine/termio/termio.h"

namespace plinket::termio {

struct IoThreadFlags {
  bool drain = false;
  bool linefeed = false;
  bool inspector = false;
};

// The surface builds it with io_thread_init before the io thread starts and
// releases it with io_thread_deinit after joining it. `wakeup` is the io
// mailbox's wake-up handle. The timers are io_timers.h's; `sync_cancel`
// moves the synchronized-output reset's deadline.
struct IoThread {
  Loop loop;
  runtime::TermioMailbox mailbox;
  Async wakeup;
  Completion wakeup_wait;
  Async stop;
  Completion stop_wait;
  Completion sync_reset;
  Completion sync_cancel;
  Completion selection_scroll;
  Completion resize;
  runtime::SurfaceSize pending_size;
  bool resize_pending = false;
  // A held program starts once `start` is notified, at `start_size` when
  // `start_sized` says one was given.
  bool start_held = false;
  bool start_told = false;  // main thread only
  Async start;
  runtime::SurfaceSize start_size;
  std::atomic<bool> start_sized{false};
  bool selection_scroll_active = false;
  IoThreadFlags flags;
};

struct IoThreadData {
  int64_t start_ns = 0;  // monotonic clock
  IoWriter writer;
  Completion process_exit;
  // The exit is told once the reader has applied the program's last
  // output (or after a bound, for a pty that a leftover process holds).
  std::atomic<bool> output_ended{false};
  Completion exit_wait;
  int64_t exit_wait_deadline_ns = 0;
  uint32_t exit_code = 0;
  uint64_t exit_runtime_ms = 0;
  PendingSurfaceMessage pending_exit;
  PendingSurfaceMessage pending_password;
  Completion termios_timer;
  TermiosWake termios_wake;
  // Input queued for the pty and the output applied, at the poll's last
  // tick (none before its first), and its ticks since either moved.
  uint64_t input_bytes = 0;
  std::optional<uint64_t> termios_activity;
  uint8_t termios_quiet_ticks = 0;
  pthread_t reader{};
  bool reader_started = false;
  int quit_pipe = -1;  // write end
  int pty_fd = -1;
  // The pty is non-blocking: a write with nothing queued is tried at once.
  bool writes_at_once = false;
  pid_t pid = 0;
  bool exited = false;
  bool focused = true;
  bool pasting = false;  // the input written is inside a bracketed paste
  uint8_t termios_mode = 3;  // bit 0 canonical input, bit 1 echo; 3 until read
  Allocator allocator;
  Loop* loop = nullptr;
  runtime::RendererState* renderer_state = nullptr;
  IoThread* io = nullptr;
  Termio* termio = nullptr;
};

Result<void> io_thread_init(IoThread* io);
void io_thread_deinit(IoThread* io);

// The "io" thread's body; `start` is an {IoThread, Termio} record made with
// the termio's allocator, which the thread frees when it ends.
struct IoThreadStart {
  IoThread* io = nullptr;
  Termio* termio = nullptr;
};
void* io_thread_main(void* start);

CallbackAction termio_process_message(void* userdata, Loop* loop, Completion* completion,
                                      CompletionResult result);
CallbackAction io_stop_callback(void* userdata, Loop* loop, Completion* completion,
                                CompletionResult result);

}  // namespace plinket::termio
