// Ends on EIO (the program side is gone), a read error, the quit pipe or a
// failed poll, and always marks the state done so that the reader finishes.
// Linux reports hang-up together with the program's last output, so a
// hang-up only means: read what is left, then end.
#include "engine/termio/gather_thread.h"

#include <poll.h>
#include <pthread.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <span>

#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/exec_stop.h"
#include "engine/termio/read_gather.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

enum class After : uint8_t { idle, end };

// What reading into one slot gave.
struct Filled {
  size_t bytes = 0;
  After after = After::idle;
};

struct Gatherer {
  int fd = -1;
  int quit = -1;
  ReadGatherState* state = nullptr;
  std::atomic<uint64_t>* gathered = nullptr;
  bool hung_up = false;
  bool quitting = false;
  int final_slots = kGatherFinalSlots;
};

void drain_idle_pipe(int fd) {
  std::array<uint8_t, 16> buffer;
  ssize_t n;
  do n = read(fd, buffer.data(), buffer.size());
  while (n == static_cast<ssize_t>(buffer.size()) || (n < 0 && errno == EINTR));
}

void note_quit(Gatherer& g) {
  if (!g.quitting) log_info(kScope, "read thread got quit signal");
  g.quitting = true;
}

// Waits up to 1 ms for more output while the reader is busy. True when the
// gatherer should read again: the pty became readable or stayed quiet.
bool wait_for_more(Gatherer& g) {
  if (!read_gather_request_idle_notify(*g.state)) return false;
  ReadGatherState& state = *g.state;
  pollfd fds[3] = {{.fd = g.fd, .events = POLLIN, .revents = 0},
                   {.fd = g.quit, .events = POLLIN, .revents = 0},
                   {.fd = state.idle_read, .events = POLLIN, .revents = 0}};
  int rc = poll(fds, state.idle_read >= 0 ? 3 : 2, kGatherPollMs);
  int err = errno;
  read_gather_cancel_idle_notify(state);
  if (rc < 0 && err != EINTR) {
    log_warn(kScope, "bridge poll failed err={}", errno_error(err));
    return false;
  }
  // A quiet millisecond ends nothing: the 3 ms budget does.
  if (rc <= 0) return true;
  if (fds[1].revents != 0) {
    note_quit(g);
    return false;
  }
  if (state.idle_read >= 0 && fds[2].revents != 0) {
    drain_idle_pipe(state.idle_read);
    return false;
  }
  return (fds[0].revents & POLLIN) != 0;
}

// A dry pty is waited on, never read again at once: a tty's reader is woken
// when the kernel has moved a whole chunk of the writer's output, while
// reads in between take it piece by piece and slow the kernel's moving.
Filled fill(Gatherer& g, std::span<uint8_t> slot) {
  size_t filled = 0;
  bool gathering = false;
  int64_t start_ns = 0;
  while (true) {
    ssize_t n;
    do n = read(g.fd, slot.data() + filled, slot.size() - filled);
    while (n < 0 && errno == EINTR);
    if (n > 0) {
      g.state->pty_reads++;
      g.state->pty_bytes += static_cast<size_t>(n);
      if (g.gathered != nullptr) g.gathered->fetch_add(static_cast<uint64_t>(n), std::memory_order_release);
      filled += static_cast<size_t>(n);
      if (filled == slot.size()) return {filled, After::idle};
      continue;
    }
    if (n == 0) return {filled, After::idle};
    int err = errno;
    if (err == EIO) {
      log_info(kScope, "io gather exiting");
      return {filled, After::end};
    }
    if (err != EAGAIN) {
      log_error(kScope, "io gather error err={}", errno_error(err));
      return {filled, After::end};
    }
    if (g.quitting || g.hung_up) {
      if (!g.quitting) log_info(kScope, "pty fd closed, read thread exiting");
      return {filled, After::end};
    }
    if (filled < kGatherSmallOutput) return {filled, After::idle};
    int64_t now = monotonic_ns();
    if (!gathering) start_ns = now;
    else if (now - start_ns >= g.state->gather_budget_ns) return {filled, After::idle};
    if (!wait_for_more(g)) return {filled, After::idle};
    gathering = true;
  }
}

// Waits without a time-out for output or the quit byte. False ends the
// gatherer.
bool idle_wait(Gatherer& g) {
  pollfd fds[2] = {{.fd = g.fd, .events = POLLIN, .revents = 0}, {.fd = g.quit, .events = POLLIN, .revents = 0}};
  int rc;
  do rc = poll(fds, 2, -1);
  while (rc < 0 && errno == EINTR);
  if (rc < 0) {
    log_warn(kScope, "poll failed on read thread, exiting early err={}",
             errno == ENOMEM ? Error::SystemResources : Error::Unexpected);
    return false;
  }
  if (fds[1].revents != 0) note_quit(g);
  if ((fds[0].revents & (POLLHUP | POLLERR)) != 0) g.hung_up = true;
  return true;
}

void run(Gatherer& g) {
  while (true) {
    std::span<uint8_t> slot = read_gather_free_slot(*g.state);
    Filled filled = fill(g, slot);
    if (filled.bytes > 0) read_gather_publish(*g.state, filled.bytes);
    if (filled.after == After::end) return;
    if (g.quitting) {
      if (--g.final_slots <= 0) return;
      continue;
    }
    if (filled.bytes == slot.size()) continue;
    if (!idle_wait(g)) return;
  }
}

}  // namespace

void* gather_thread_main(void* arg) {
  auto* start = static_cast<GatherThreadStart*>(arg);
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "io-gather");
  Gatherer g{.fd = start->pty_fd, .quit = start->quit_pipe, .state = start->state, .gathered = start->gathered};
  run(g);
  read_gather_finish(*g.state);
  start->allocator.destroy(start);
  signal_stack_remove(signal_stack);
  return nullptr;
}

}  // namespace plinket::termio
