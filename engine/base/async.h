// Wake-ups from any thread to a loop of another: an eventfd whose counter
// keeps any number of notifies as one pending wake-up. The owner waits for
// it with an eventfd completion, which takes the counter, and its callback
// drains what else arrived and rearms.
#pragma once

#include <atomic>
#include <cstdint>

#include "engine/base/error.h"

namespace plinket {

// Rule: an Async is not released (async_deinit) while a notifier may still
// reach it, and its record is not freed or moved until none can: for an
// engine thread's mailbox, the owning loop has stopped and every sender has
// been told. Should a notify race the release anyway, async_deinit waits out
// the notifies already past their check, so that none writes to the
// descriptor after it is closed (when its number may belong to another
// file); a notify after the release fails with AsyncReleased.
struct Async {
  std::atomic<int> fd{-1};
  std::atomic<uint32_t> notifiers{0};  // notifies and pins in flight
};

// EventfdFailed when the eventfd cannot be made.
Result<void> async_init(Async* async);

// Never blocks. A counter that is already full still holds a wake-up and
// counts as success; other failures log and give EventfdWriteFailed.
Result<void> async_notify(Async* async);

// Owner thread only: takes whatever is pending, without blocking.
void async_eventfd_drain(Async* async);

void async_deinit(Async* async);

// Keeps the eventfd open from before the caller publishes something its
// owner may act on at once (and then release the Async) until after the
// notify that follows; async_deinit waits for the unpin.
void async_pin(Async* async);
void async_unpin(Async* async);

inline int async_fd(const Async* async) { return async->fd.load(std::memory_order_relaxed); }

}  // namespace plinket
