/*
 * Wakes a loop through an eventfd and lets the descriptor be closed while other threads may still
 * notify. The notifiers count ties the two together: async_notify raises it before reading fd, and
 * async_deinit takes fd away before waiting for zero. So a notify either finds -1 or is waited
 * for.
 */
#include "engine/base/async.h"

#include <errno.h>
#include <sched.h>
#include <string.h>
#include <sys/eventfd.h>
#include <unistd.h>

#include "engine/base/log.h"

namespace plinket {

namespace {

DotName errno_name(int err) {
  const char* name = strerrorname_np(err);
  return DotName{name != nullptr ? name : "unknown"};
}

}  // namespace

Result<void> async_init(Async* async) {
  // Non-blocking mode is what turns a full counter in async_notify and an empty one in the drain
  // into EAGAIN.
  int fd = eventfd(0, EFD_CLOEXEC | EFD_NONBLOCK);
  if (fd < 0) return fail(Error::EventfdFailed);
  async->fd.store(fd);
  async->notifiers.store(0);
  return {};
}

Result<void> async_notify(Async* async) {
  async->notifiers.fetch_add(1);
  int fd = async->fd.load();
  if (fd < 0) {
    async->notifiers.fetch_sub(1);
    return fail(Error::AsyncReleased);
  }
  uint64_t one = 1;
  ssize_t n;
  do {
    n = write(fd, &one, sizeof(one));
  } while (n < 0 && errno == EINTR);
  int err = errno;
  async->notifiers.fetch_sub(1);
  if (n == sizeof(one) || (n < 0 && err == EAGAIN)) return {};
  // A short write sets no errno, so EIO stands in for it.
  log_warn(kDefaultScope, "eventfd err={}", errno_name(n < 0 ? err : EIO));
  return fail(Error::EventfdWriteFailed);
}

void async_eventfd_drain(Async* async) {
  int fd = async->fd.load();
  while (true) {
    uint64_t value;
    ssize_t n = read(fd, &value, sizeof(value));
    // One read takes the whole counter and resets it, so the loop normally ends on the next read
    // with EAGAIN.
    if (n == sizeof(value)) continue;
    if (n < 0 && errno == EINTR) continue;
    if (n < 0 && errno == EAGAIN) return;
    log_warn(kDefaultScope, "eventfd drain err, may duplicate async wakeups err={}",
             errno_name(n < 0 ? errno : EIO));
    return;
  }
}

void async_pin(Async* async) { async->notifiers.fetch_add(1); }

void async_unpin(Async* async) { async->notifiers.fetch_sub(1); }

void async_deinit(Async* async) {
  int fd = async->fd.exchange(-1);
  while (async->notifiers.load() != 0) sched_yield();
  // A second release gets -1 from the exchange and closes nothing.
  if (fd >= 0) close(fd);
}

}  // namespace plinket
