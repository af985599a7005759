/*
 * Turns an operation and errno pair into an engine error with two constant tables. The lookup
 * tries the exact pair first and then the operation's fallback, so the same errno can give
 * different errors: EAGAIN is SystemResources for spawn, Locked for fd_dup and MissingEpollEvent
 * for completion and read.
 */
#include "engine/base/operation_errno.h"

#include <algorithm>
#include <array>
#include <cerrno>

namespace plinket {

namespace {

struct OperationErrnoRow {
  ErrnoOperation operation;
  int code;
  Error error;
};

// One row per operation. epoll_wait and epoll_add_wakeup fall back to AccessDenied, the others to
// Unexpected.
struct OperationFallback {
  ErrnoOperation operation;
  Error error;
};

// Built at compile time, so a child between fork and exec can read it without any initialisation
// having to run. No pair appears twice; if one did, the earlier row would win.
constexpr auto kOperationErrnoRows = std::to_array<OperationErrnoRow>({
    {ErrnoOperation::tty_open, ENXIO, Error::NoDevice},
    {ErrnoOperation::tty_open, ENOENT, Error::FileNotFound},
    {ErrnoOperation::tty_open, EACCES, Error::AccessDenied},
    {ErrnoOperation::tty_open, EPERM, Error::AccessDenied},
    {ErrnoOperation::tty_open, EMFILE, Error::ProcessFdQuotaExceeded},
    {ErrnoOperation::tty_open, ENFILE, Error::SystemFdQuotaExceeded},

    {ErrnoOperation::spawn, ENOENT, Error::FileNotFound},
    {ErrnoOperation::spawn, EACCES, Error::AccessDenied},
    {ErrnoOperation::spawn, EPERM, Error::AccessDenied},
    {ErrnoOperation::spawn, ENOMEM, Error::OutOfMemory},
    {ErrnoOperation::spawn, EAGAIN, Error::SystemResources},

    {ErrnoOperation::epoll_create, EMFILE, Error::ProcessFdQuotaExceeded},
    {ErrnoOperation::epoll_create, ENFILE, Error::SystemFdQuotaExceeded},

    {ErrnoOperation::epoll_wait, ENOMEM, Error::SystemResources},
    {ErrnoOperation::epoll_wait, ESRCH, Error::ProcessNotFound},
    {ErrnoOperation::epoll_wait, ENOENT, Error::EventNotFound},

    {ErrnoOperation::epoll_add_wakeup, ENOMEM, Error::SystemResources},
    {ErrnoOperation::epoll_add_wakeup, ESRCH, Error::ProcessNotFound},
    {ErrnoOperation::epoll_add_wakeup, ENOENT, Error::EventNotFound},
    {ErrnoOperation::epoll_add_wakeup, EPERM, Error::EventNotFound},

    {ErrnoOperation::fd_dup, EPERM, Error::PermissionDenied},
    {ErrnoOperation::fd_dup, EDEADLK, Error::DeadLock},
    {ErrnoOperation::fd_dup, EACCES, Error::Locked},
    {ErrnoOperation::fd_dup, EAGAIN, Error::Locked},
    {ErrnoOperation::fd_dup, EBUSY, Error::FileBusy},
    {ErrnoOperation::fd_dup, EMFILE, Error::ProcessFdQuotaExceeded},
    {ErrnoOperation::fd_dup, ENOLCK, Error::LockedRegionLimitExceeded},

    {ErrnoOperation::completion, EAGAIN, Error::MissingEpollEvent},
    {ErrnoOperation::completion, EACCES, Error::PermissionDenied},
    {ErrnoOperation::completion, EPERM, Error::PermissionDenied},
    {ErrnoOperation::completion, EPIPE, Error::BrokenPipe},
    {ErrnoOperation::completion, ECONNRESET, Error::ConnectionResetByPeer},
    {ErrnoOperation::completion, ECONNREFUSED, Error::ConnectionRefused},
    {ErrnoOperation::completion, EIO, Error::InputOutput},
    {ErrnoOperation::completion, ENOMEM, Error::SystemResources},
    {ErrnoOperation::completion, ENOBUFS, Error::SystemResources},
    {ErrnoOperation::completion, EMFILE, Error::ProcessFdQuotaExceeded},
    {ErrnoOperation::completion, ENFILE, Error::SystemFdQuotaExceeded},

    {ErrnoOperation::read, EAGAIN, Error::MissingEpollEvent},
    {ErrnoOperation::read, EACCES, Error::PermissionDenied},
    {ErrnoOperation::read, EPERM, Error::PermissionDenied},
});

// The error of an errno the operation has no row for.
constexpr auto kOperationFallbacks = std::to_array<OperationFallback>({
    {ErrnoOperation::tty_open, Error::Unexpected},
    {ErrnoOperation::spawn, Error::Unexpected},
    {ErrnoOperation::epoll_create, Error::Unexpected},
    {ErrnoOperation::epoll_wait, Error::AccessDenied},
    {ErrnoOperation::epoll_add_wakeup, Error::AccessDenied},
    {ErrnoOperation::fd_dup, Error::Unexpected},
    {ErrnoOperation::completion, Error::Unexpected},
    {ErrnoOperation::read, Error::Unexpected},
});

}  // namespace

// code is a plain positive errno; 0 or a negated value such as -EAGAIN matches no row and gets the
// fallback. No result means success, so call this only after a failure. Both steps scan constant
// arrays without allocating or locking, which has to stay so for the forked child.
Error operation_errno_error(ErrnoOperation operation, int code) {
  for (const OperationErrnoRow& row : kOperationErrnoRows) {
    if (row.operation == operation && row.code == code) return row.error;
  }
  // Reached when the pair has no row: EPERM from epoll_wait gives AccessDenied here, though for
  // epoll_add_wakeup a row gives EventNotFound. An operation without a fallback row would still
  // get Unexpected.
  const auto* fallback = std::ranges::find(kOperationFallbacks, operation, &OperationFallback::operation);
  return fallback != kOperationFallbacks.end() ? fallback->error : Error::Unexpected;
}

}  // namespace plinket
