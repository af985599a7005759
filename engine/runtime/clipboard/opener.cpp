/*
 * Starts a child with its standard error on a pipe and hands the pipe's read end and the pid to a
 * detached thread through a heap record. That thread logs until the pipe ends, reaps the child and
 * frees the record. If the thread cannot be started, the spawning call does the cleanup itself and
 * waits for the child.
 */
#include "engine/runtime/clipboard/opener.h"

#include <fcntl.h>
#include <pthread.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <array>
#include <cerrno>

#include "engine/base/completion.h"
#include "engine/base/global_state.h"
#include "engine/base/signal_stack.h"
#include "engine/base/spawn_signals.h"
#include "engine/runtime/runtime_log.h"

// POSIX leaves it to the program to declare this.
extern char** environ;

namespace plinket::runtime {

namespace {

// Repeats only when a signal interrupts the wait; any other failure ends it. The exit status is
// dropped.
void reap(pid_t pid) {
  while (waitpid(pid, nullptr, 0) < 0 && errno == EINTR) {
  }
}

Result<pid_t> spawn(std::span<const char* const> argv, int stderr_fd) {
  posix_spawn_file_actions_t actions;
  posix_spawnattr_t attributes;
  if (posix_spawn_file_actions_init(&actions) != 0) return fail(Error::SystemResources);
  if (posix_spawnattr_init(&attributes) != 0) {
    posix_spawn_file_actions_destroy(&actions);
    return fail(Error::SystemResources);
  }
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  // The pipe is close-on-exec, but a descriptor made by dup2 is not, so the child keeps just this
  // copy.
  posix_spawn_file_actions_adddup2(&actions, stderr_fd, STDERR_FILENO);
  spawn_attributes_restore_signals(attributes);
  pid_t pid = -1;
  const int status = posix_spawnp(&pid, argv[0], &actions, &attributes, const_cast<char* const*>(argv.data()),
                                  environ);
  posix_spawnattr_destroy(&attributes);
  posix_spawn_file_actions_destroy(&actions);
  // posix_spawnp returns the error number itself and does not report through errno.
  if (status != 0) return fail(completion_errno_error(status));
  return pid;
}

// On success the thread owns the record; on failure it remains the caller's.
Result<void> start_reader(OpenerRecord* record) {
  pthread_attr_t attributes;
  if (pthread_attr_init(&attributes) != 0) return fail(Error::SystemResources);
  Result<void> result;
  if (pthread_attr_setstacksize(&attributes, kOpenerStackBytes) != 0 ||
      pthread_attr_setguardsize(&attributes, kOpenerGuardBytes) != 0 ||
      pthread_attr_setdetachstate(&attributes, PTHREAD_CREATE_DETACHED) != 0) {
    result = fail(Error::SystemResources);
  } else {
    pthread_t thread;
    const int status = pthread_create(&thread, &attributes, opener_stderr_thread_main, record);
    if (status == EAGAIN || status == ENOMEM) result = fail(Error::SystemResources);
    else if (status != 0) result = fail(Error::Unexpected);
  }
  pthread_attr_destroy(&attributes);
  return result;
}

void log_line(std::span<const char> line) { runtime_log_value(RuntimeLog::opener_stderr, {line.data(), line.size()}); }

}  // namespace

Result<void> opener_spawn(std::span<const char* const> argv) {
  std::array<int, 2> pipe_fds;
  // Close-on-exec keeps the write end out of other children, which would otherwise hold the pipe
  // open after the opener exits.
  if (pipe2(pipe_fds.data(), O_CLOEXEC) != 0) return fail(completion_errno_error(errno));
  Result<pid_t> pid = spawn(argv, pipe_fds[1]);
  // While the engine kept its own write end open, the reader would never see the end of the pipe.
  close(pipe_fds[1]);
  if (!pid) {
    close(pipe_fds[0]);
    return fail(pid.error());
  }
  const Allocator& allocator = global_state().allocator;
  auto* record = allocator.create<OpenerRecord>(OpenerRecord{allocator, *pid, pipe_fds[0]});
  Result<void> started = record == nullptr ? fail(Error::OutOfMemory) : start_reader(record);
  if (!started) {
    // Without a reader the child is reaped here; it is short-lived.
    close(pipe_fds[0]);
    // The read end is already closed, so a child that still writes gets an error and cannot block
    // on a full pipe while it is waited for.
    reap(*pid);
    allocator.destroy(record);
  }
  return started;
}

void* opener_stderr_thread_main(void* argument) {
  auto* record = static_cast<OpenerRecord*>(argument);
  SignalStack stack = signal_stack_install();
  if (record->stderr_fd >= 0) {
    std::array<char, kOpenerLineBytes> line;
    size_t length = 0;
    std::array<char, kOpenerLineBytes> chunk;
    for (;;) {
      const ssize_t got = read(record->stderr_fd, chunk.data(), chunk.size());
      if (got < 0 && errno == EINTR) continue;
      // End of file and a read error both end the copying; the child is reaped either way.
      if (got <= 0) break;
      for (ssize_t i = 0; i < got; ++i) {
        if (chunk[size_t(i)] == '\n') {
          log_line({line.data(), length});
          length = 0;
          continue;
        }
        line[length++] = chunk[size_t(i)];
        // A line of 300 bytes is logged as 256 and then 44.
        if (length == line.size()) {
          log_line({line.data(), length});
          length = 0;
        }
      }
    }
    // The last line may lack a newline.
    if (length > 0) log_line({line.data(), length});
    close(record->stderr_fd);
  }
  reap(record->pid);
  // Copied out first, because the allocator is a member of the record it is about to free.
  const Allocator allocator = record->allocator;
  allocator.destroy(record);
  signal_stack_remove(stack);
  return nullptr;
}

}  // namespace plinket::runtime
