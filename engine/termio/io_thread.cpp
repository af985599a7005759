// The io thread: the child start (held, when the host asks, until the host
// has settled the size), then one loop that serves the mailbox,
// the pty writes and the exit watch until the surface stops it; after a
// failed start, the failure's explanation on the screen and a drain loop
// that discards messages until the stop arrives. Both waits are registered
// on every path, so a sender never waits for a thread that stopped reading.
#include "engine/termio/io_thread.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>
#include <ctime>
#include <optional>

#include "engine/base/crash.h"
#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/runtime/terminal_print_message.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_erase.h"
#include "engine/termio/exec_start.h"
#include "engine/termio/exec_stop.h"
#include "engine/termio/io_message.h"
#include "engine/termio/io_timers.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_thread";
constexpr int64_t kStartHoldNs = 1'000'000'000;

constexpr std::string_view kInputText =
    "A configured `input` path was not found, was not readable,\n"
    "was too large, or the underlying pty failed to accept\n"
    "the write.\n"
    "\n"
    "Plinket can't continue since it can't guarantee that\n"
    "initial terminal state will be as desired. Please review\n"
    "the value of `input` in your configuration file and\n"
    "ensure that all the path values exist and are readable.";

constexpr std::string_view kOpenptyText =
    "Your system cannot allocate any more pty devices.\n"
    "\n"
    "Plinket requires a pty device to launch a new terminal.\n"
    "This error is usually due to having too many terminal\n"
    "windows open or having another program that is using too\n"
    "many pty devices.\n"
    "\n"
    "Please free up some pty devices and try again.";

constexpr std::string_view kGenericTail =
    "\n\nThe underlying shell or command was unable to be started.\n"
    "This error is usually due to exhausting a system resource.\n"
    "If this looks like a bug, please report it.\n"
    "\n"
    "This terminal is non-functional. Please close it and try again.";

void show_failure(Termio& termio, Error error) {
  log_warn(kScope, "error in io thread err={}", error);
  // Error names are short, so the generic text always fits.
  fmt::basic_memory_buffer<char, 512> generic;
  std::string_view text;
  if (error == Error::InputNotFound || error == Error::InputFailed) {
    text = kInputText;
  } else if (error == Error::OpenptyFailed) {
    text = kOpenptyText;
  } else {
    fmt::format_to(fmt::appender(generic), "error starting IO thread: {}{}", error, kGenericTail);
    text = std::string_view(generic.data(), generic.size());
  }
  FutexMutex* mutex = termio.renderer_state->mutex;
  terminal::Terminal& terminal = *termio.renderer_state->terminal;
  futex_mutex_lock(mutex);
  terminal::modes_set(terminal.modes, terminal::Mode::cursor_visible, false);
  terminal::terminal_erase_display(terminal, terminal::EraseDisplayMode::complete, false);
  if (auto printed = runtime::terminal_print_message(terminal, text); !printed) {
    log_warn(kScope, "error printing io thread failure err={}", printed.error());
  }
  futex_mutex_unlock(mutex);
}

void register_waits(IoThread& io, IoThreadData& data) {
  io.wakeup_wait = Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&io.wakeup)}},
                              .userdata = &data,
                              .callback = termio_process_message};
  io.stop_wait = Completion{.op = {.tag = OperationTag::eventfd, .eventfd = {.fd = async_fd(&io.stop)}},
                            .userdata = &data,
                            .callback = io_stop_callback};
  loop_add(&io.loop, &io.wakeup_wait);
  loop_add(&io.loop, &io.stop_wait);
}

int64_t monotonic_ns() {
  timespec now{};
  clock_gettime(CLOCK_MONOTONIC, &now);
  return int64_t(now.tv_sec) * 1'000'000'000 + now.tv_nsec;
}

// The sizes the surface sent while the program was held are taken from
// the mailbox: the program starts at the last, and hears of none later.
void start_at_newest_size(IoThread& io, IoThreadData& data) {
  std::optional<runtime::SurfaceSize> newest;
  blocking_queue_erase_if(
      &io.mailbox, [](const TermioMessage& message) { return message.tag == TermioMessageTag::resize; },
      [&](const TermioMessage& message) { newest = termio_message_payload<runtime::SurfaceSize>(message); });
  if (newest) io_resize_now(data, *newest);
}

// A held program waits for the host's word or the surface's stop, a
// second at most; false when the stop came first. The stop stays pending
// for the loop to take.
bool wait_for_start(IoThread& io, IoThreadData& data) {
  if (!io.start_held) return true;
  pollfd fds[2] = {{.fd = async_fd(&io.start), .events = POLLIN, .revents = 0},
                   {.fd = async_fd(&io.stop), .events = POLLIN, .revents = 0}};
  const int64_t deadline = monotonic_ns() + kStartHoldNs;
  for (int64_t left = kStartHoldNs; left > 0; left = deadline - monotonic_ns()) {
    const int ready = poll(fds, 2, static_cast<int>((left + 999'999) / 1'000'000));
    if (ready < 0 && errno == EINTR) continue;
    if (ready <= 0 || (fds[1].revents & POLLIN) != 0) break;
    if ((fds[0].revents & POLLIN) == 0) continue;
    if (io.start_sized.load(std::memory_order_acquire)) io_resize_now(data, io.start_size);
    return true;
  }
  // Asked afresh: an interrupted last wait leaves its answer unset.
  pollfd stop = {.fd = async_fd(&io.stop), .events = POLLIN, .revents = 0};
  if (poll(&stop, 1, 0) > 0 && (stop.revents & POLLIN) != 0) return false;
  log_warn(kScope, "the host did not start the program; starting it at the newest size it sent");
  start_at_newest_size(io, data);
  return true;
}

void run(IoThread& io, Termio& termio, IoThreadData& data) {
  data.allocator = termio.allocator;
  data.loop = &io.loop;
  data.renderer_state = termio.renderer_state;
  data.io = &io;
  data.termio = &termio;
  const bool go = wait_for_start(io, data);
  Result<void> started = go ? exec_start(termio, io, data) : Result<void>{};
  register_waits(io, data);
  Result<void> ran = {};
  if (!go) {
    ran = loop_run_until_done(&io.loop);
  } else if (started) {
    ran = loop_run_until_done(&io.loop);
    exec_stop(termio.exec, data);
  }
  if (!started) show_failure(termio, started.error());
  else if (!ran) show_failure(termio, ran.error());
  if (!io.loop.flags.stopped) {
    log_warn(kScope, "abrupt io thread exit detected, starting murl to drain mailbox");
    io.flags.drain = true;
    if (auto drained = loop_run_until_done(&io.loop); !drained) {
      log_error(kScope, "failed to start murl loop for draining err={}", drained.error());
    }
  }
  if (data.quit_pipe >= 0) close(data.quit_pipe);
  data.quit_pipe = -1;
  // The completions below live on this thread's stack and in the writer's
  // pool: the loop lets go of them before they go.
  loop_deinit(&io.loop);
  io_writer_deinit(data.writer, termio.allocator);
}

}  // namespace

Result<void> io_thread_init(IoThread* io) {
  if (auto looped = loop_init(&io->loop); !looped) return looped;
  if (auto woken = async_init(&io->wakeup); !woken) {
    loop_deinit(&io->loop);
    return woken;
  }
  if (auto stopped = async_init(&io->stop); !stopped) {
    async_deinit(&io->wakeup);
    loop_deinit(&io->loop);
    return stopped;
  }
  if (auto start = async_init(&io->start); !start) {
    async_deinit(&io->stop);
    async_deinit(&io->wakeup);
    loop_deinit(&io->loop);
    return start;
  }
  return {};
}

void io_thread_deinit(IoThread* io) {
  while (auto message = mailbox_pop(&io->mailbox)) runtime::termio_message_deinit(*message);
  async_deinit(&io->start);
  async_deinit(&io->stop);
  async_deinit(&io->wakeup);
  loop_deinit(&io->loop);
}

void* io_thread_main(void* arg) {
  auto* start = static_cast<IoThreadStart*>(arg);
  IoThread& io = *start->io;
  Termio& termio = *start->termio;
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "io");
  crash_context_set(CrashThreadKind::io, &termio.size);
  {
    IoThreadData data;
    run(io, termio, data);
  }
  crash_context_clear();
  signal_stack_remove(signal_stack);
  termio.allocator.destroy(start);
  return nullptr;
}

CallbackAction io_stop_callback(void*, Loop* loop, Completion*, CompletionResult) {
  loop_stop(loop);
  return CallbackAction::disarm;
}

CallbackAction termio_process_message(void* userdata, Loop*, Completion*, CompletionResult result) {
  auto* data = static_cast<IoThreadData*>(userdata);
  if (!result.value) {
    log_error(kScope, "error in wakeup err={}", result.value.error());
    return CallbackAction::rearm;
  }
  IoThread& io = *data->io;
  if (io.flags.drain) {
    while (auto message = mailbox_pop(&io.mailbox)) runtime::termio_message_deinit(*message);
    return CallbackAction::rearm;
  }
  bool handled = false;
  while (auto message = mailbox_pop(&io.mailbox)) {
    handled = true;
    if (auto done = io_message_handle(*data, *message); !done) {
      log_error(kScope, "error draining mailbox err={}", done.error());
      return CallbackAction::rearm;
    }
  }
  if (handled && data->termio->renderer_wakeup != nullptr) (void)async_notify(data->termio->renderer_wakeup);
  // The reader's wake-up for output, or a message: either may come with a
  // new mode.
  io_termios_poll_wake(*data);
  return CallbackAction::rearm;
}

}  // namespace plinket::termio
