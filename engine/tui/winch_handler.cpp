/*
 * Handlers registered here run on a wake-up thread, never inside the signal handler. A SIGWINCH
 * makes winch_signal put one byte into a pipe; wake_task, blocked reading the other end, then
 * takes the lock and calls the handlers in the order they were added. All of this state sits in
 * one process-wide g_winch, whose lock guards the handler table and the installed flag. The signal
 * handler cannot take that lock, since the thread it interrupts may hold it, so it sees only the
 * atomic write end.
 */
#include "engine/tui/winch_handler.h"

#include <fcntl.h>
#include <pthread.h>
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>

#include "engine/base/futex.h"

namespace plinket::tui {
namespace {

struct WinchHandler {
  void* context = nullptr;
  WinchCallback callback = nullptr;
};

struct WinchState {
  WinchHandler handlers[kWinchHandlerLimit];
  int handler_count = 0;
  FutexMutex lock;
  bool action_installed = false;
  int pipe_read = -1;
  std::atomic<int> pipe_write{-1};  // read by the signal handler
  bool task_running = false;
  std::atomic<bool> task_stop{false};
  pthread_t task{};
  std::atomic<uint32_t> passes{0};
};

WinchState g_winch;

void winch_signal(int) {
  // write may change errno, and the interrupted code may be about to read its own.
  const int saved = errno;
  const char byte = 0;
  const int fd = g_winch.pipe_write.load(std::memory_order_relaxed);
  if (fd >= 0) [[maybe_unused]] auto written = write(fd, &byte, 1);
  errno = saved;
}

void install_action() {
  struct sigaction action {};
  action.sa_handler = winch_signal;
  sigemptyset(&action.sa_mask);
  action.sa_flags = 0;  // no SA_RESTART: a blocked read elsewhere sees EINTR
  sigaction(SIGWINCH, &action, nullptr);
  g_winch.action_installed = true;
}

void restore_action() {
  struct sigaction action {};
  action.sa_handler = SIG_DFL;
  sigemptyset(&action.sa_mask);
  sigaction(SIGWINCH, &action, nullptr);
  g_winch.action_installed = false;
}

// One read takes up to 64 bytes, so a burst of signals, say five bytes waiting, ends in a single
// pass over the handlers. The stop flag is tested after each read, which is why winch_stop has to
// write a byte as well as set it.
void* wake_task(void*) {
  char bytes[64];
  while (true) {
    const ssize_t n = read(g_winch.pipe_read, bytes, sizeof bytes);
    // The signal may land on this thread too: an interrupted read is retried
    // rather than ending the task.
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return nullptr;
    if (g_winch.task_stop.load(std::memory_order_acquire)) return nullptr;
    futex_mutex_lock(&g_winch.lock);
    for (int i = 0; i < g_winch.handler_count; i++) g_winch.handlers[i].callback(g_winch.handlers[i].context);
    // Counted after the callbacks, with release order: whoever sees the new count through
    // winch_pass_count also sees what the callbacks wrote.
    g_winch.passes.fetch_add(1, std::memory_order_release);
    futex_mutex_unlock(&g_winch.lock);
  }
}

Error pipe_error(int error) {
  if (error == EMFILE) return Error::ProcessFdQuotaExceeded;
  if (error == ENFILE) return Error::SystemFdQuotaExceeded;
  return Error::Unexpected;
}

void close_pipe(int fds[2]) {
  close(fds[0]);
  close(fds[1]);
}

Result<void> start_task(IoContext& io) {
  int fds[2];
  if (pipe(fds) != 0) return fail(pipe_error(errno));
  const int write_flags = fcntl(fds[1], F_GETFL);
  // The write end must not block, because the signal handler writes to it. When the pipe is full
  // the byte is dropped, and nothing is lost: the bytes already there will wake the thread.
  if (fcntl(fds[0], F_SETFD, FD_CLOEXEC) != 0 || fcntl(fds[1], F_SETFD, FD_CLOEXEC) != 0 || write_flags < 0 ||
      fcntl(fds[1], F_SETFL, write_flags | O_NONBLOCK) != 0) {
    close_pipe(fds);
    return fail(Error::Unexpected);
  }
  // The new thread reads pipe_read at once, so the state is filled in before pthread_create. The
  // stop flag is cleared because an earlier winch_stop leaves it true.
  g_winch.pipe_read = fds[0];
  g_winch.pipe_write.store(fds[1], std::memory_order_relaxed);
  g_winch.task_stop.store(false, std::memory_order_release);
  pthread_attr_t attributes;
  pthread_attr_init(&attributes);
  pthread_attr_setstacksize(&attributes, io.thread_stack_size);
  const int rc = pthread_create(&g_winch.task, &attributes, wake_task, nullptr);
  pthread_attr_destroy(&attributes);
  // pthread_create returns its error code rather than setting errno. The descriptors are withdrawn
  // from g_winch before they are closed.
  if (rc != 0) {
    g_winch.pipe_read = -1;
    g_winch.pipe_write.store(-1, std::memory_order_relaxed);
    close_pipe(fds);
    return fail(rc == EAGAIN ? Error::SystemResources : Error::Unexpected);
  }
  g_winch.task_running = true;
  return {};
}

}  // namespace

// A full table is refused before anything changes. Equal pairs are not merged: one added twice is
// called twice per pass and needs two removals.
Result<void> winch_handler_add(void* context, WinchCallback callback) {
  futex_mutex_lock(&g_winch.lock);
  if (g_winch.handler_count == kWinchHandlerLimit) {
    futex_mutex_unlock(&g_winch.lock);
    return fail(Error::OutOfMemory);
  }
  if (!g_winch.action_installed) install_action();
  g_winch.handlers[g_winch.handler_count++] = {context, callback};
  futex_mutex_unlock(&g_winch.lock);
  return {};
}

void winch_handler_remove(void* context, WinchCallback callback) {
  futex_mutex_lock(&g_winch.lock);
  for (int i = 0; i < g_winch.handler_count; i++) {
    if (g_winch.handlers[i].context != context || g_winch.handlers[i].callback != callback) continue;
    // Shifting down keeps the calling order: removing B from A, B, C copies C into slot 1 and
    // leaves a count of 2.
    for (int j = i + 1; j < g_winch.handler_count; j++) g_winch.handlers[j - 1] = g_winch.handlers[j];
    g_winch.handler_count--;
    if (g_winch.handler_count == 0 && g_winch.action_installed) restore_action();
    break;
  }
  futex_mutex_unlock(&g_winch.lock);
}

void tui_winch_unregister() {
  futex_mutex_lock(&g_winch.lock);
  g_winch.handler_count = 0;
  restore_action();
  futex_mutex_unlock(&g_winch.lock);
}

Result<void> winch_start(IoContext& io) {
  futex_mutex_lock(&g_winch.lock);
  Result<void> started;
  if (!g_winch.action_installed) {
    if (!g_winch.task_running) started = start_task(io);
    // The signal action goes in only when the pipe and thread came up; after a failure the signal
    // keeps its earlier action.
    if (started) install_action();
  }
  futex_mutex_unlock(&g_winch.lock);
  return started;
}

void winch_stop() {
  if (!g_winch.task_running) return;
  g_winch.task_stop.store(true, std::memory_order_release);
  const char byte = 0;
  // A failed write other than EINTR ends the loop. If the pipe is full, the thread has bytes to
  // read anyway and then finds the stop flag set.
  while (write(g_winch.pipe_write.load(std::memory_order_relaxed), &byte, 1) < 0 && errno == EINTR) {
  }
  // The join is done without holding the lock, since the thread may need it to finish a pass. Both
  // ends are closed only after the thread has gone, and the write end is set to -1 first so that a
  // later signal does not write to a closed descriptor.
  pthread_join(g_winch.task, nullptr);
  const int write_end = g_winch.pipe_write.exchange(-1, std::memory_order_relaxed);
  close(g_winch.pipe_read);
  close(write_end);
  g_winch.pipe_read = -1;
  g_winch.task_running = false;
}

uint32_t winch_pass_count() { return g_winch.passes.load(std::memory_order_acquire); }

}  // namespace plinket::tui
