/*
 * Moves events through a ring guarded by one mutex, with a condition for each side to wait on.
 * Blocking and non-blocking calls share the same two helpers, which copy an event, advance an
 * index and wake the other side. Closing sets an error under the same lock and wakes the waiters,
 * which then check their state again.
 */
#include "engine/tui/event_queue.h"

namespace plinket::tui {
namespace {

constexpr uint32_t kIndexModulus = 2 * kEventQueueCapacity;

bool is_empty(const EventQueue& q) { return q.read_index == q.write_index; }
// Adding the modulus keeps the difference from going below zero once the write index has wrapped:
// read 1000 and write 488 give (488 + 1024 - 1000) % 1024 = 512, which is full.
bool is_full(const EventQueue& q) { return (q.write_index + kIndexModulus - q.read_index) % kIndexModulus == kEventQueueCapacity; }

void broadcast(FutexCondition& condition) {
  // The low 16 bits of the state serve as the number of waiters, and one signal is sent for each.
  // The caller holds the queue's lock.
  const uint32_t waiters = condition.state.load(std::memory_order_relaxed) & 0xFFFFu;
  for (uint32_t i = 0; i < waiters; i++) futex_condition_signal(&condition);
}

// The caller holds the lock and has checked for room; a full ring would lose its oldest event
// here.
void store(EventQueue& q, const TuiEvent& event) {
  const bool was_empty = is_empty(q);
  q.slots[q.write_index % kEventQueueCapacity] = event;
  q.write_index = (q.write_index + 1) % kIndexModulus;
  if (was_empty) futex_condition_signal(&q.not_empty);
}

// The caller holds the lock and has checked that an event is there. Fullness is read before the
// index moves, since afterwards it would be false.
TuiEvent take(EventQueue& q) {
  const bool was_full = is_full(q);
  TuiEvent event = q.slots[q.read_index % kEventQueueCapacity];
  q.read_index = (q.read_index + 1) % kIndexModulus;
  if (was_full) futex_condition_signal(&q.not_full);
  return event;
}

}  // namespace

Result<void> event_queue_push(EventQueue& q, const TuiEvent& event) {
  futex_mutex_lock(&q.lock);
  while (is_full(q) && !q.closed) futex_condition_wait(&q.not_full, &q.lock);
  // Checked after the wait, so a push woken by the close is refused even if there is room.
  if (q.closed) {
    const Error error = *q.closed;
    futex_mutex_unlock(&q.lock);
    return fail(error);
  }
  store(q, event);
  futex_mutex_unlock(&q.lock);
  return {};
}

bool event_queue_try_push(EventQueue& q, const TuiEvent& event) {
  futex_mutex_lock(&q.lock);
  const bool stored = !q.closed && !is_full(q);
  if (stored) store(q, event);
  futex_mutex_unlock(&q.lock);
  return stored;
}

Result<TuiEvent> event_queue_pop(EventQueue& q) {
  futex_mutex_lock(&q.lock);
  while (is_empty(q)) {
    // Looked at only when the ring is empty, which is what lets queued events out before the
    // error.
    if (q.closed) {
      const Error error = *q.closed;
      futex_mutex_unlock(&q.lock);
      return fail(error);
    }
    futex_condition_wait(&q.not_empty, &q.lock);
  }
  TuiEvent event = take(q);
  futex_mutex_unlock(&q.lock);
  return event;
}

Result<std::optional<TuiEvent>> event_queue_try_pop(EventQueue& q) {
  futex_mutex_lock(&q.lock);
  if (is_empty(q)) {
    const std::optional<Error> closed = q.closed;
    futex_mutex_unlock(&q.lock);
    if (closed) return fail(*closed);
    return std::optional<TuiEvent>{};
  }
  TuiEvent event = take(q);
  futex_mutex_unlock(&q.lock);
  return std::optional<TuiEvent>(event);
}

void event_queue_close(EventQueue& q, Error error) {
  futex_mutex_lock(&q.lock);
  if (!q.closed) q.closed = error;
  // Both sides are woken, because a blocked push and a blocked pop each have to see the close.
  broadcast(q.not_empty);
  broadcast(q.not_full);
  futex_mutex_unlock(&q.lock);
}

}  // namespace plinket::tui
