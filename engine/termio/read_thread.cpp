#include "engine/termio/read_thread.h"

#include <fcntl.h>
#include <poll.h>
#include <pthread.h>
#include <string.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "engine/base/crash.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/termio.h"
#include "engine/termio/termio_stream.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";
constexpr size_t kSliceSize = 65536;
// After the quit byte, what is already readable is still applied, up to this
// many slices, so that a program's last words reach the screen.
constexpr int kFinalSlices = 16;

enum class ReadOutcome : uint8_t { applied, empty, ended };

bool make_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    log_warn(kScope, "read thread failed to get flags err={}", errno_name(errno));
    return false;
  }
  if (fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    log_warn(kScope, "read thread failed to set flags err={}", errno_name(errno));
    return false;
  }
  return true;
}

ReadOutcome read_once(Termio& termio, int fd, std::array<uint8_t, kSliceSize>& buffer) {
  ssize_t n;
  do n = read(fd, buffer.data(), buffer.size());
  while (n < 0 && errno == EINTR);
  if (n > 0) {
    FutexMutex* mutex = termio.renderer_state->mutex;
    futex_mutex_lock(mutex);
    termio_stream_next_slice(termio, std::span<const uint8_t>(buffer.data(), static_cast<size_t>(n)));
    futex_mutex_unlock(mutex);
    return ReadOutcome::applied;
  }
  if (n == 0) return ReadOutcome::ended;
  if (errno == EAGAIN) return ReadOutcome::empty;
  if (errno != EIO) log_error(kScope, "io reader error err={}", errno_error(errno));
  return ReadOutcome::ended;
}

void run(Termio& termio, int fd, int quit) {
  std::array<uint8_t, kSliceSize> buffer;
  pollfd fds[2] = {{.fd = fd, .events = POLLIN, .revents = 0}, {.fd = quit, .events = POLLIN, .revents = 0}};
  while (true) {
    int rc = poll(fds, 2, -1);
    if (rc < 0 && errno == EINTR) continue;
    if (rc < 0) {
      log_warn(kScope, "poll failed on read thread, exiting early err={}", errno_error(errno));
      return;
    }
    if (fds[1].revents != 0) {
      for (int i = 0; i < kFinalSlices && read_once(termio, fd, buffer) == ReadOutcome::applied; ++i) {
      }
      log_info(kScope, "read thread got quit signal");
      return;
    }
    if (fds[0].revents == 0) continue;
    ReadOutcome outcome = read_once(termio, fd, buffer);
    if (outcome == ReadOutcome::ended ||
        (outcome == ReadOutcome::empty && (fds[0].revents & (POLLHUP | POLLERR)) != 0)) {
      log_info(kScope, "pty fd closed, read thread exiting");
      return;
    }
  }
}

}  // namespace

void* read_thread_main(void* arg) {
  auto* start = static_cast<ReadThreadStart*>(arg);
  ReadThreadStart own = *start;
  own.termio->allocator.destroy(start);
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "io-reader");
  crash_context_set(CrashThreadKind::io, &own.termio->size);
  if (make_nonblocking(own.pty_fd)) {
    run(*own.termio, own.pty_fd, own.quit_pipe);
  } else {
    log_error(kScope, "read thread exiting, pty fd must be non-blocking");
  }
  crash_context_clear();
  close(own.quit_pipe);
  signal_stack_remove(signal_stack);
  return nullptr;
}

}  // namespace plinket::termio
