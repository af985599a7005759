// The termios poll: while the surface has focus, the pty's mode is read
// every 200 ms, and the host hears when a program starts or stops reading
// a password (canonical input without echo). A program changes the mode
// as it reads or writes, so the poll sleeps once the pty has been quiet
// for a second; input, output or any message wakes it with a look at once.
#include <termios.h>

#include <cstdlib>

#include "engine/base/log.h"
#include "engine/base/loop.h"
#include "engine/terminal/terminal.h"
#include "engine/termio/io_thread.h"
#include "engine/termio/io_timers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";
constexpr uint8_t kCanonical = 1;
constexpr uint8_t kEcho = 2;
constexpr uint8_t kTermiosQuietTicks = 5;

uint64_t activity(const IoThreadData& data) { return data.renderer_state->output_bytes.load() + data.input_bytes; }

// After a tick: false when the poll now sleeps.
bool keep_polling(IoThreadData& data) {
  const uint64_t now = activity(data);
  data.termios_quiet_ticks = data.termios_activity == now ? data.termios_quiet_ticks + 1 : 0;
  data.termios_activity = now;
  if (data.termios_quiet_ticks < kTermiosQuietTicks) return true;
  data.termios_wake.asleep.store(true);
  // Output counted before the reader could see the poll asleep keeps it
  // awake, unless the reader took the flag back and wakes the thread.
  if (activity(data) == now || !data.termios_wake.asleep.exchange(false)) return false;
  data.termios_quiet_ticks = 0;
  return true;
}

// 3 (canonical with echo) when the mode cannot be read.
uint8_t read_mode(int fd) {
  termios attributes{};
  if (tcgetattr(fd, &attributes) != 0) {
    log_warn(kScope, "error getting termios mode err={}", Error::GetModeFailed);
    return kCanonical | kEcho;
  }
  return static_cast<uint8_t>(((attributes.c_lflag & ECHO) != 0 ? kEcho : 0) |
                              ((attributes.c_lflag & ICANON) != 0 ? kCanonical : 0));
}

}  // namespace

void io_termios_check(IoThreadData& data) {
  uint8_t mode = read_mode(data.pty_fd);
  if (mode == data.termios_mode) return;
  data.termios_mode = mode;
  bool password = mode == kCanonical;
  FutexMutex* mutex = data.renderer_state->mutex;
  futex_mutex_lock(mutex);
  bool shown = data.renderer_state->terminal->flags.password_input != 0;
  futex_mutex_unlock(mutex);
  if (shown == password) {
    // A notice still waiting for room would now say the wrong thing.
    io_pending_drop(data.pending_password);
    return;
  }
  io_pending_push(data.loop, data.pending_password, data.termio->app,
                  runtime::surface_message_flag(runtime::SurfaceMessageTag::password_input, password));
}

void io_termios_poll_start(IoThreadData& data) {
  if (!io_timer_running(data.termios_timer)) {
    data.termios_activity.reset();
    data.termios_quiet_ticks = 0;
    io_timer_start(data, data.termios_timer, kTermiosPollNs, io_termios_timer_callback);
  }
}

void io_termios_poll_wake(IoThreadData& data) {
  if (!data.focused || io_timer_running(data.termios_timer)) return;
  data.termios_wake.asleep.store(false);
  io_termios_check(data);
  io_termios_poll_start(data);
}

CallbackAction io_termios_timer_callback(void* userdata, Loop* loop, Completion* completion, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  if (!result.value) {
    if (result.value.error() == Error::Canceled) return CallbackAction::disarm;
    log_warn(kScope, "error in termios timer callback err={}", result.value.error());
    log_error(kDefaultScope, "crash in termios timer callback");
    std::abort();
  }
  if (completion_result_trigger(result) == TimerTrigger::cancel) return CallbackAction::disarm;
  io_termios_check(*data);
  if (!data->focused || !keep_polling(*data)) return CallbackAction::disarm;
  completion->op.timer.next = io_timer_deadline(loop, kTermiosPollNs);
  return CallbackAction::rearm;
}

}  // namespace plinket::termio
