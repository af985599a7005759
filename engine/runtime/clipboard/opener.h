// The system opener as a child process, for files and URLs the host did not
// open itself. The program and its arguments go to posix_spawn as they are,
// never through a shell, so a URL cannot change what the command does. A
// detached thread copies the opener's standard error into the log line by
// line and then reaps it, so the main thread never waits for it.
#pragma once

#include <sys/types.h>

#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::runtime {

// Owned by the reader thread, which frees it.
struct OpenerRecord {
  Allocator allocator;
  pid_t pid = -1;
  int stderr_fd = -1;  // -1: standard error was not captured
};

inline constexpr size_t kOpenerStackBytes = 16u << 20;
inline constexpr size_t kOpenerGuardBytes = 16u << 10;
inline constexpr size_t kOpenerLineBytes = 256;

// `argv` is null-terminated; its first entry is found on PATH. Errors of
// the spawn, OutOfMemory for the record, SystemResources or Unexpected
// for the thread; nothing is left running on an error but a child that the
// engine cannot reap then.
Result<void> opener_spawn(std::span<const char* const> argv);

// The reader thread's body: a line longer than 256 bytes is logged in
// pieces. Always returns null.
void* opener_stderr_thread_main(void* record);

}  // namespace plinket::runtime
