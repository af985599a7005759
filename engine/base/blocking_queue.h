// The fixed 64-slot queue behind every mailbox of the engine: many threads
// push, one consumer pops without ever blocking. A full queue makes a pusher
// fail at once, wait once for room, or wait at most a time-out; a push never
// loops, so a spurious wake-up drops the message and the caller decides.
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/futex.h"

namespace plinket {

inline constexpr uint32_t kBlockingQueueCapacity = 64;

enum class PushTimeoutKind : uint8_t { instant = 0, forever = 1, timed = 2 };

struct PushTimeout {
  PushTimeoutKind kind = PushTimeoutKind::instant;
  uint64_t ns = 0;
};

inline constexpr PushTimeout kPushInstant{PushTimeoutKind::instant, 0};
inline constexpr PushTimeout kPushForever{PushTimeoutKind::forever, 0};
inline constexpr PushTimeout kPushTimed10ms{PushTimeoutKind::timed, 10'000'000};

// Every field but the condition words is touched under `mutex` only; indexes
// wrap from 63 to 0. The queue must not move while threads use it.
template <class Message>
struct BlockingQueue {
  std::array<Message, kBlockingQueueCapacity> storage{};
  uint32_t write_index = 0;
  uint32_t read_index = 0;
  uint32_t len = 0;
  uint64_t not_full_waiters = 0;
  FutexMutex mutex;
  FutexCondition not_full;
};

inline uint32_t blocking_queue_next_index(uint32_t index) {
  return index + 1 == kBlockingQueueCapacity ? 0 : index + 1;
}

// Stores a message while the caller holds the mutex and there is room.
template <class Message>
uint32_t blocking_queue_store_locked(BlockingQueue<Message>* queue, const Message& message) {
  queue->storage[queue->write_index] = message;
  queue->write_index = blocking_queue_next_index(queue->write_index);
  return ++queue->len;
}

// The new length after the push, or 0 when the message was not queued.
template <class Message>
uint32_t blocking_queue_push(BlockingQueue<Message>* queue, const Message& message,
                             PushTimeout timeout) {
  futex_mutex_lock(&queue->mutex);
  if (queue->len == kBlockingQueueCapacity) {
    if (timeout.kind == PushTimeoutKind::instant) {
      futex_mutex_unlock(&queue->mutex);
      return 0;
    }
    queue->not_full_waiters++;
    bool woken = true;
    if (timeout.kind == PushTimeoutKind::forever) {
      futex_condition_wait(&queue->not_full, &queue->mutex);
    } else {
      woken = futex_condition_timed_wait(&queue->not_full, &queue->mutex, timeout.ns);
    }
    queue->not_full_waiters--;
    if (!woken || queue->len == kBlockingQueueCapacity) {
      futex_mutex_unlock(&queue->mutex);
      return 0;
    }
  }
  const uint32_t len = blocking_queue_store_locked(queue, message);
  futex_mutex_unlock(&queue->mutex);
  return len;
}

// Takes out every message `drop` chooses, each handed to `dropped`, and
// keeps the others in their order; pushers waiting for room get it.
template <class Message, class Drop, class Dropped>
uint32_t blocking_queue_erase_if(BlockingQueue<Message>* queue, Drop drop, Dropped dropped) {
  futex_mutex_lock(&queue->mutex);
  uint32_t kept = 0;
  uint32_t write = queue->read_index;
  for (uint32_t i = 0, read = queue->read_index; i < queue->len; ++i, read = blocking_queue_next_index(read)) {
    Message& message = queue->storage[read];
    if (drop(message)) {
      dropped(message);
      continue;
    }
    if (write != read) queue->storage[write] = message;
    write = blocking_queue_next_index(write);
    ++kept;
  }
  const uint32_t erased = queue->len - kept;
  queue->len = kept;
  queue->write_index = write;
  for (uint32_t i = 0; i < erased && queue->not_full_waiters != 0; ++i) futex_condition_signal(&queue->not_full);
  futex_mutex_unlock(&queue->mutex);
  return erased;
}

// Never blocks: the oldest message, or none when the queue is empty.
template <class Message>
std::optional<Message> mailbox_pop(BlockingQueue<Message>* queue) {
  futex_mutex_lock(&queue->mutex);
  if (queue->len == 0) {
    futex_mutex_unlock(&queue->mutex);
    return std::nullopt;
  }
  std::optional<Message> message = queue->storage[queue->read_index];
  queue->read_index = blocking_queue_next_index(queue->read_index);
  queue->len--;
  if (queue->not_full_waiters != 0) futex_condition_signal(&queue->not_full);
  futex_mutex_unlock(&queue->mutex);
  return message;
}

}  // namespace plinket
