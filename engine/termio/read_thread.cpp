/*
 * Moves a child's output from the pty to the terminal, with a second thread doing the reading.
 * read_thread_main takes over its start record, makes the pty non-blocking and enters run, which
 * starts the gather thread and lets consume apply slots until there are none left. The two threads
 * share one ReadGatherState on run's stack, so the gatherer is joined before that state goes away.
 */
#include "engine/termio/read_thread.h"

#include <fcntl.h>
#include <pthread.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/crash.h"
#include "engine/base/log.h"
#include "engine/base/signal_stack.h"
#include "engine/termio/errno_error.h"
#include "engine/termio/gather_thread.h"
#include "engine/termio/io_spawn.h"
#include "engine/termio/read_gather.h"
#include "engine/termio/termio.h"
#include "engine/termio/termio_stream.h"
#include "pkg/macos/os_signpost.h"

namespace plinket::termio {

namespace {

constexpr std::string_view kScope = "io_exec";

bool make_nonblocking(int fd) {
  int flags = fcntl(fd, F_GETFL);
  if (flags < 0) {
    log_warn(kScope, "read thread failed to get flags err={}", errno_name(errno));
    return false;
  }
  // F_SETFL replaces the whole set of status flags, so the new one is added to those just read;
  // passing O_NONBLOCK alone would clear a flag such as O_APPEND.
  if (fcntl(fd, F_SETFL, flags | O_NONBLOCK) < 0) {
    log_warn(kScope, "read thread failed to set flags err={}", errno_name(errno));
    return false;
  }
  return true;
}

void open_idle_pipe(ReadGatherState& state) {
  int fds[2];
  if (pipe2(fds, O_CLOEXEC | O_NONBLOCK) != 0) {
    log_warn(kScope, "read thread failed to create idle pipe err={}", pipe_errno_error(errno));
    return;
  }
  state.idle_read = fds[0];
  state.idle_write = fds[1];
}

void close_idle_pipe(ReadGatherState& state) {
  if (state.idle_read >= 0) close(state.idle_read);
  if (state.idle_write >= 0) close(state.idle_write);
  state.idle_read = state.idle_write = -1;
}

Result<pthread_t> start_gatherer(const Allocator& allocator, int fd, int quit, ReadGatherState& state,
                                 std::atomic<uint64_t>& gathered) {
  auto* record = allocator.create<GatherThreadStart>(GatherThreadStart{
      .allocator = allocator, .pty_fd = fd, .quit_pipe = quit, .state = &state, .gathered = &gathered});
  if (record == nullptr) return fail(Error::OutOfMemory);
  auto thread = io_spawn_thread(gather_thread_main, record);
  // Once the thread runs, the record is its argument and must not be touched here; after a failed
  // spawn it still belongs to this function.
  if (!thread) allocator.destroy(record);
  return thread;
}

// A renderer that waits for the mutex gets it before the next slot.
void yield_to_renderer(runtime::RendererState& renderer) {
  // The count is read before the check for waiters. If it reads 7 and a renderer then releases the
  // mutex and makes it 8, the wait on 7 returns at once instead of sleeping until the timeout.
  uint32_t releases = renderer.lock_releases.load();
  if (renderer.renderers_waiting.load() == 0) return;
  (void)futex_word_wait(&renderer.lock_releases, releases, kReaderYieldNs);
}

// After the output was counted: the poll that fell asleep before it saw
// the count is woken (it reads the count after it says it sleeps).
void wake_termios_poll(TermiosWake* termios) {
  // The plain load spares a write while the poll is awake, and the exchange clears the flag so
  // that one sleep gets one wake-up.
  if (termios == nullptr || !termios->asleep.load() || !termios->asleep.exchange(false)) return;
  if (Result<void> woken = async_notify(termios->wakeup); !woken) {
    log_warn(kScope, "error waking the termios poll err={}", woken.error());
  }
}

void consume(Termio& termio, ReadGatherState& state, TermiosWake* termios) {
  runtime::RendererState& renderer = *termio.renderer_state;
  while (auto slot = read_gather_next(state)) {
    macos::os_signpost_emit(macos::Signpost::pty_read, &renderer, slot->size());
    renderer.output_bytes.fetch_add(slot->size());
    wake_termios_poll(termios);
    futex_mutex_lock(renderer.mutex);
    termio_stream_next_slice(termio, *slot);
    // Counted under the mutex and after the slice went in, so the count never runs ahead of the
    // screen it describes.
    renderer.applied_bytes.fetch_add(slot->size(), std::memory_order_release);
    macos::os_signpost_emit(macos::Signpost::output_applied, &renderer);
    futex_mutex_unlock(renderer.mutex);
    read_gather_release(state);
    // Must follow the unlock: a renderer cannot take the mutex while this thread waits for it with
    // the mutex held.
    yield_to_renderer(renderer);
  }
}

void run(Termio& termio, int fd, int quit, TermiosWake* termios) {
  ReadGatherState state;
  open_idle_pipe(state);
  auto gatherer = start_gatherer(termio.allocator, fd, quit, state, termio.renderer_state->gathered_bytes);
  if (!gatherer) {
    log_error(kScope, "read thread exiting, failed to spawn gather thread err={}", gatherer.error());
  } else {
    consume(termio, state, termios);
    pthread_join(*gatherer, nullptr);
  }
  close_idle_pipe(state);
}

}  // namespace

void* read_thread_main(void* arg) {
  auto* start = static_cast<ReadThreadStart*>(arg);
  // Copied first, because the record is freed on the next line and the allocator is itself reached
  // through it.
  ReadThreadStart own = *start;
  own.termio->allocator.destroy(start);
  SignalStack signal_stack = signal_stack_install();
  pthread_setname_np(pthread_self(), "io-reader");
  crash_context_set(CrashThreadKind::io, &own.termio->size);
  if (make_nonblocking(own.pty_fd)) {
    run(*own.termio, own.pty_fd, own.quit_pipe, own.termios);
  } else {
    log_error(kScope, "read thread exiting, pty fd must be non-blocking");
  }
  // The failure paths come through here too, so whoever waits for the end of output is not left
  // waiting.
  if (own.output_ended != nullptr) own.output_ended->store(true, std::memory_order_release);
  crash_context_clear();
  // The gatherer was given this same descriptor, so it is closed after run has joined that thread.
  close(own.quit_pipe);
  signal_stack_remove(signal_stack);
  return nullptr;
}

}  // namespace plinket::termio
