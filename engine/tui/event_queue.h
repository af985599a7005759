// The bounded queue between the input reader thread and the interface
// thread: a fixed ring of 512 events under a futex mutex, with a close error
// that ends both sides. Events still queued at the close are delivered
// before the close error.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/error.h"
#include "engine/base/futex.h"
#include "engine/tui/tui_event.h"

namespace plinket::tui {

inline constexpr uint32_t kEventQueueCapacity = 512;

// The indexes count modulo twice the capacity, so that full (they differ
// by 512) and empty (equal) need no separate count. `closed` stays empty
// while the queue is open. Not movable while threads use it.
struct EventQueue {
  TuiEvent slots[kEventQueueCapacity];
  uint32_t read_index = 0;
  uint32_t write_index = 0;
  FutexMutex lock;
  FutexCondition not_full;
  FutexCondition not_empty;
  std::optional<Error> closed;
};

// Waits while full; the close error when closed (the event is not stored).
Result<void> event_queue_push(EventQueue& queue, const TuiEvent& event);
// False when full or closed; never waits.
bool event_queue_try_push(EventQueue& queue, const TuiEvent& event);
// Waits while empty and open.
Result<TuiEvent> event_queue_pop(EventQueue& queue);
// Nothing when empty and open; never waits.
Result<std::optional<TuiEvent>> event_queue_try_pop(EventQueue& queue);
// The first close error stays.
void event_queue_close(EventQueue& queue, Error error);

}  // namespace plinket::tui
