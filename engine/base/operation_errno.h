// The engine's error for a failed system call's errno, by the operation that
// failed: one errno means different things to different calls (EACCES is
// AccessDenied for an open but Locked for a lock; ENOENT is FileNotFound for
// a path but EventNotFound for epoll).
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket {

enum class ErrnoOperation : uint8_t {
  tty_open,          // opening the controlling terminal
  spawn,             // posix_spawn of a helper program
  epoll_create,      // epoll_create1
  epoll_wait,        // the loop's epoll_wait
  epoll_add_wakeup,  // registering the loop's wake-up descriptor
  fd_dup,            // a child's fcntl and dup2 of its standard streams
  completion,        // a completion's data operation
  read,              // a completion's read, or its ioctl for what is ready
};

// Async-signal-safe: a child between fork and exec calls it.
Error operation_errno_error(ErrnoOperation operation, int code);

}  // namespace plinket
