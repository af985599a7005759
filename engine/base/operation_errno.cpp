#include "engine/base/operation_errno.h"

#include <cerrno>

namespace plinket {

namespace {

Error switch_open_error(int error) {
  switch (error) {
    case ENXIO:
      return Error::NoDevice;
    case ENOENT:
      return Error::FileNotFound;
    case EACCES:
    case EPERM:
      return Error::AccessDenied;
    case EMFILE:
      return Error::ProcessFdQuotaExceeded;
    case ENFILE:
      return Error::SystemFdQuotaExceeded;
    default:
      return Error::Unexpected;
  }
}

Error switch_spawn_error(int code) {
  switch (code) {
    case ENOENT: return Error::FileNotFound;
    case EACCES: case EPERM: return Error::AccessDenied;
    case ENOMEM: return Error::OutOfMemory;
    case EAGAIN: return Error::SystemResources;
    default: return Error::Unexpected;
  }
}

Error switch_epoll_create_error(int err) {
    switch (err) {
      case EMFILE:
        return Error::ProcessFdQuotaExceeded;
      case ENFILE:
        return Error::SystemFdQuotaExceeded;
      default:
        return Error::Unexpected;
    }
}

Error switch_epoll_errno_error(int err, bool wakeup_registration) {
  switch (err) {
    case ENOMEM:
      return Error::SystemResources;
    case ESRCH:
      return Error::ProcessNotFound;
    case ENOENT:
      return Error::EventNotFound;
    case EPERM:
      return wakeup_registration ? Error::EventNotFound : Error::AccessDenied;
    default:
      return Error::AccessDenied;
  }
}

Error switch_dup_error(int err) {
  switch (err) {
    case EPERM: return Error::PermissionDenied;
    case EDEADLK: return Error::DeadLock;
    case EACCES:
    case EAGAIN: return Error::Locked;
    case EBUSY: return Error::FileBusy;
    case EMFILE: return Error::ProcessFdQuotaExceeded;
    case ENOLCK: return Error::LockedRegionLimitExceeded;
    default: return Error::Unexpected;
  }
}

Error switch_completion_errno_error(int err) {
  switch (err) {
    case EAGAIN:
      return Error::MissingEpollEvent;
    case EACCES:
    case EPERM:
      return Error::PermissionDenied;
    case EPIPE:
      return Error::BrokenPipe;
    case ECONNRESET:
      return Error::ConnectionResetByPeer;
    case ECONNREFUSED:
      return Error::ConnectionRefused;
    case EIO:
      return Error::InputOutput;
    case ENOMEM:
    case ENOBUFS:
      return Error::SystemResources;
    case EMFILE:
      return Error::ProcessFdQuotaExceeded;
    case ENFILE:
      return Error::SystemFdQuotaExceeded;
    default:
      return Error::Unexpected;
  }
}

}  // namespace

Error operation_errno_error(ErrnoOperation operation, int code) {
  switch (operation) {
    case ErrnoOperation::tty_open: return switch_open_error(code);
    case ErrnoOperation::spawn: return switch_spawn_error(code);
    case ErrnoOperation::epoll_create: return switch_epoll_create_error(code);
    case ErrnoOperation::epoll_wait: return switch_epoll_errno_error(code, false);
    case ErrnoOperation::epoll_add_wakeup: return switch_epoll_errno_error(code, true);
    case ErrnoOperation::fd_dup: return switch_dup_error(code);
    case ErrnoOperation::completion: return switch_completion_errno_error(code);
  }
  return Error::Unexpected;
}

}  // namespace plinket
