// The pool's lock-free queues, its worker threads and their futex sleeps.
#include "engine/base/thread_pool.h"

#include <linux/futex.h>
#include <pthread.h>
#include <sched.h>
#include <signal.h>
#include <sys/mman.h>
#include <sys/syscall.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <optional>

#include "engine/base/signal_stack.h"

namespace plinket {

// A worker's record, on its own stack. `next` links the pool's `threads`
// stack; `target` is the steal cursor into it.
struct Worker {
  Worker* next = nullptr;
  Worker* target = nullptr;
  ThreadPool* pool = nullptr;
  PoolEvent join_event;
  TaskQueue run_queue;
  TaskRing ring;
};

namespace {

constexpr uint32_t kIdleMask = (1u << 14) - 1;
constexpr uint32_t kSpawnedShift = 14;
constexpr uint32_t kNotifiedBit = 1u << 29;
constexpr uint32_t kStateShift = 30;
constexpr uint32_t kOneSpawned = 1u << kSpawnedShift;
constexpr uint32_t kMaxWorkers = kIdleMask;

constexpr uint32_t kEventEmpty = 0;
constexpr uint32_t kEventWaiting = 1;
constexpr uint32_t kEventNotified = 2;
constexpr uint32_t kEventShutdown = 3;

constexpr uintptr_t kHasCache = 1;
constexpr uintptr_t kIsConsuming = 2;
constexpr uintptr_t kPtrMask = ~(kHasCache | kIsConsuming);

constexpr size_t kMinStackSize = 16 << 10;
constexpr size_t kGuardSize = 16 << 10;

thread_local Worker* t_current_worker = nullptr;

// --- futex events -----------------------------------------------------------

uint32_t* futex_word(PoolEvent* event) { return reinterpret_cast<uint32_t*>(&event->state); }

void futex_wait(PoolEvent* event, uint32_t expected) {
  syscall(SYS_futex, futex_word(event), FUTEX_WAIT_PRIVATE, expected, nullptr, nullptr, 0);
}

void futex_wake(PoolEvent* event, int count) {
  syscall(SYS_futex, futex_word(event), FUTEX_WAKE_PRIVATE, count, nullptr, nullptr, 0);
}

// Consumes one notification, or returns at once once the event is shut down.
void event_wait(PoolEvent* event) {
  uint32_t acquire_with = kEventEmpty;
  uint32_t state = event->state.load();
  while (true) {
    if (state == kEventShutdown) return;
    if (state == kEventNotified) {
      if (event->state.compare_exchange_weak(state, acquire_with)) return;
      continue;
    }
    if (state != kEventWaiting) {
      if (!event->state.compare_exchange_weak(state, kEventWaiting)) continue;
    }
    futex_wait(event, kEventWaiting);
    state = event->state.load();
    // Other sleepers may still be in the futex: taking a later notification
    // back to waiting makes the next notify wake one of them.
    acquire_with = kEventWaiting;
  }
}

void event_wake(PoolEvent* event, uint32_t release_with, int count) {
  if (event->state.exchange(release_with) == kEventWaiting) futex_wake(event, count);
}

void event_notify(PoolEvent* event) { event_wake(event, kEventNotified, 1); }
void event_shutdown(PoolEvent* event) { event_wake(event, kEventShutdown, INT_MAX); }

// --- the shared queue -------------------------------------------------------

void queue_push(TaskQueue* queue, TaskList list) {
  uintptr_t stack = queue->stack.load();
  while (true) {
    list.tail->next = reinterpret_cast<Task*>(stack & kPtrMask);
    uintptr_t next = reinterpret_cast<uintptr_t>(list.head) | (stack & ~kPtrMask);
    if (queue->stack.compare_exchange_weak(stack, next)) return;
  }
}

enum class Acquire : uint8_t { taken, empty, contended };

// Takes the consumer role; `consumer` receives the list to pop from.
Acquire queue_acquire(TaskQueue* queue, Task** consumer) {
  uintptr_t stack = queue->stack.load();
  while (true) {
    if ((stack & kIsConsuming) != 0) return Acquire::contended;
    if ((stack & (kHasCache | kPtrMask)) == 0) return Acquire::empty;
    uintptr_t next = stack | kHasCache | kIsConsuming;
    if ((stack & kHasCache) == 0) next &= ~kPtrMask;
    if (queue->stack.compare_exchange_weak(stack, next)) {
      *consumer =
          queue->cache != nullptr ? queue->cache : reinterpret_cast<Task*>(stack & kPtrMask);
      return Acquire::taken;
    }
  }
}

void queue_release(TaskQueue* queue, Task* consumer) {
  uintptr_t remove = kIsConsuming;
  if (consumer == nullptr) remove |= kHasCache;
  queue->cache = consumer;
  queue->stack.fetch_sub(remove);
}

Task* queue_pop(TaskQueue* queue, Task** consumer) {
  if (Task* task = *consumer) {
    *consumer = task->next;
    return task;
  }
  if ((queue->stack.load() & kPtrMask) == 0) return nullptr;
  uintptr_t stack = queue->stack.exchange(kHasCache | kIsConsuming);
  auto* task = reinterpret_cast<Task*>(stack & kPtrMask);
  *consumer = task->next;
  return task;
}

// --- a worker's ring --------------------------------------------------------

struct Stole {
  Task* task;
  bool pushed;  // more tasks than the one returned went into the ring
};

Task* ring_slot(TaskRing* ring, uint32_t index) {
  return ring->array[index % kTaskRingCapacity].load(std::memory_order_relaxed);
}

void ring_set(TaskRing* ring, uint32_t index, Task* task) {
  ring->array[index % kTaskRingCapacity].store(task, std::memory_order_relaxed);
}

// Owner only. Pushes what fits; when the ring is full, moves half of it and
// the rest of the list into `list` and returns false (overflow).
bool ring_push(TaskRing* ring, TaskList* list) {
  uint32_t head = ring->head.load();
  uint32_t tail = ring->tail.load(std::memory_order_relaxed);
  while (true) {
    uint32_t size = tail - head;
    if (size < kTaskRingCapacity) {
      Task* tasks = list->head;
      for (; size < kTaskRingCapacity && tasks != nullptr; ++size) {
        Task* task = tasks;
        tasks = task->next;
        ring_set(ring, tail, task);
        ++tail;
      }
      ring->tail.store(tail);
      if (tasks == nullptr) return true;
      list->head = tasks;
      head = ring->head.load();
      continue;
    }
    uint32_t migrate = size / 2;
    if (!ring->head.compare_exchange_weak(head, head + migrate)) continue;
    Task* first = ring_slot(ring, head);
    for (uint32_t i = 0; i + 1 < migrate; ++i) {
      ring_slot(ring, head + i)->next = ring_slot(ring, head + i + 1);
    }
    ring_slot(ring, head + migrate - 1)->next = list->head;
    list->tail->next = nullptr;
    list->head = first;
    return false;
  }
}

Task* ring_pop(TaskRing* ring) {
  uint32_t head = ring->head.load();
  uint32_t tail = ring->tail.load(std::memory_order_relaxed);
  while (tail != head) {
    if (ring->head.compare_exchange_weak(head, head + 1)) return ring_slot(ring, head);
  }
  return nullptr;
}

// Takes the first task of `queue` and moves up to a ring's worth of the
// following ones into the (empty) ring of the caller, keeping list order.
std::optional<Stole> ring_consume(TaskRing* ring, TaskQueue* queue) {
  Task* consumer = nullptr;
  if (queue_acquire(queue, &consumer) != Acquire::taken) return std::nullopt;
  Task* task = queue_pop(queue, &consumer);
  uint32_t tail = ring->tail.load(std::memory_order_relaxed);
  uint32_t pushed = 0;
  for (; task != nullptr && pushed < kTaskRingCapacity; ++pushed) {
    Task* next = queue_pop(queue, &consumer);
    if (next == nullptr) break;
    ring_set(ring, tail + pushed, next);
  }
  if (pushed > 0) ring->tail.store(tail + pushed);
  queue_release(queue, consumer);
  if (task == nullptr) return std::nullopt;
  return Stole{task, pushed > 0};
}

// Takes half (rounded up) of another worker's ring into the caller's empty ring.
std::optional<Stole> ring_steal(TaskRing* ring, TaskRing* victim) {
  uint32_t tail = ring->tail.load(std::memory_order_relaxed);
  while (true) {
    uint32_t victim_head = victim->head.load();
    uint32_t victim_tail = victim->tail.load();
    uint32_t size = victim_tail - victim_head;
    if (size > kTaskRingCapacity) continue;  // tail moved on after head was read
    uint32_t count = size - size / 2;
    if (count == 0) return std::nullopt;
    for (uint32_t i = 0; i < count; ++i)
      ring_set(ring, tail + i, ring_slot(victim, victim_head + i));
    if (!victim->head.compare_exchange_strong(victim_head, victim_head + count)) continue;
    uint32_t pushed = count - 1;
    Task* task = ring_slot(ring, tail + pushed);
    if (pushed > 0) ring->tail.store(tail + pushed);
    return Stole{task, pushed > 0};
  }
}

// --- waking and spawning ----------------------------------------------------

void notify(ThreadPool* pool, bool is_waking);
void* worker_main(void* arg);

struct WorkerStart {
  ThreadPool* pool;
};

bool worker_spawn(ThreadPool* pool) {
  auto* start = pool->allocator.create<WorkerStart>(WorkerStart{pool});
  if (start == nullptr) return false;
  pthread_attr_t attr;
  if (pthread_attr_init(&attr) != 0) {
    pool->allocator.destroy(start);
    return false;
  }
  pthread_attr_setdetachstate(&attr, PTHREAD_CREATE_DETACHED);
  pthread_attr_setstacksize(&attr, std::max<size_t>(kMinStackSize, pool->stack_size));
  pthread_attr_setguardsize(&attr, kGuardSize);
  pthread_t thread;
  int rc = pthread_create(&thread, &attr, worker_main, start);
  pthread_attr_destroy(&attr);
  if (rc != 0) {
    pool->allocator.destroy(start);
    return false;
  }
  return true;
}

// Runs what waits in the shared queue on the calling thread; used when no
// worker is alive to take it.
void run_queued_here(ThreadPool* pool) {
  while (true) {
    Task* consumer = nullptr;
    Acquire acquired = queue_acquire(&pool->run_queue, &consumer);
    if (acquired == Acquire::empty) return;
    if (acquired == Acquire::contended) {
      if (pool_sync_decode(pool->sync.load()).spawned > 0) return;
      sched_yield();
      continue;
    }
    TaskList list;
    while (Task* task = queue_pop(&pool->run_queue, &consumer)) {
      task->next = nullptr;
      task_list_push(&list, task_list_from(task));
    }
    queue_release(&pool->run_queue, nullptr);
    for (Task* task = list.head; task != nullptr;) {
      Task* next = task->next;
      task->callback(task);
      task = next;
    }
  }
}

// A worker that was counted could not be started. A live worker takes the
// wake-up that stays posted. With none alive, that wake-up is posted for
// nobody and would turn away every later notify, so the queued tasks would
// never run: take it back and run them here.
void spawn_failed(ThreadPool* pool) {
  PoolSync before = pool_sync_decode(pool->sync.fetch_sub(kOneSpawned));
  if (before.state == PoolState::shutdown) {
    if (before.spawned == 1) event_notify(&pool->join_event);
    return;
  }
  if (before.spawned > 1) return;
  uint32_t word = pool->sync.load();
  while (true) {
    PoolSync sync = pool_sync_decode(word);
    if (sync.state != PoolState::signaled || sync.spawned != 0) return;
    PoolSync next = sync;
    next.state = PoolState::pending;
    next.notified = false;
    if (pool->sync.compare_exchange_weak(word, pool_sync_encode(next))) break;
  }
  run_queued_here(pool);
}

void notify_slow(ThreadPool* pool, bool is_waking) {
  uint32_t max_threads = std::min(pool->max_threads, kMaxWorkers);
  uint32_t word = pool->sync.load();
  while (true) {
    PoolSync sync = pool_sync_decode(word);
    if (sync.state == PoolState::shutdown) return;
    bool can_wake = is_waking || sync.state == PoolState::pending;
    bool wake = can_wake && sync.idle > 0;
    bool spawn = !wake && can_wake && sync.spawned < max_threads;
    PoolSync next = sync;
    next.notified = true;
    if (wake) {
      next.state = PoolState::signaled;
    } else if (spawn) {
      next.state = PoolState::signaled;
      next.spawned += 1;
    } else if (is_waking) {
      next.state = PoolState::pending;  // nobody to hand the waking role to
    } else if (sync.notified) {
      return;
    }
    if (!pool->sync.compare_exchange_weak(word, pool_sync_encode(next))) continue;
    if (wake) {
      event_notify(&pool->idle_event);
    } else if (spawn && !worker_spawn(pool)) {
      spawn_failed(pool);
    }
    return;
  }
}

void notify(ThreadPool* pool, bool is_waking) {
  if (!is_waking && pool_sync_decode(pool->sync.load()).notified) return;
  notify_slow(pool, is_waking);
}

// Sleeps until notified; returns whether this worker now holds the waking
// role, or nothing once the pool shuts down.
std::optional<bool> pool_wait(ThreadPool* pool, bool is_waking) {
  bool is_idle = false;
  uint32_t word = pool->sync.load();
  while (true) {
    PoolSync sync = pool_sync_decode(word);
    if (sync.state == PoolState::shutdown) return std::nullopt;
    if (sync.notified) {
      PoolSync next = sync;
      next.notified = false;
      if (is_idle) next.idle -= 1;
      if (sync.state == PoolState::signaled) next.state = PoolState::waking;
      if (pool->sync.compare_exchange_weak(word, pool_sync_encode(next))) {
        return is_waking || sync.state == PoolState::signaled;
      }
      continue;
    }
    if (!is_idle) {
      PoolSync next = sync;
      next.idle += 1;
      if (is_waking) next.state = PoolState::pending;
      uint32_t encoded = pool_sync_encode(next);
      if (pool->sync.compare_exchange_weak(word, encoded)) {
        is_waking = false;
        is_idle = true;
        word = encoded;
      }
      continue;
    }
    event_wait(&pool->idle_event);
    word = pool->sync.load();
  }
}

void worker_register(ThreadPool* pool, Worker* worker) {
  Worker* head = pool->threads.load();
  do {
    worker->next = head;
  } while (!pool->threads.compare_exchange_weak(head, worker));
}

// The last worker to leave wakes the joiner, who starts the chain that lets
// every worker go; a worker touches only worker records after that.
void worker_unregister(ThreadPool* pool, Worker* worker) {
  PoolSync before = pool_sync_decode(pool->sync.fetch_sub(kOneSpawned));
  if (before.state == PoolState::shutdown && before.spawned == 1) {
    event_notify(&pool->join_event);
  }
  event_wait(&worker->join_event);
  if (worker->next != nullptr) event_notify(&worker->next->join_event);
}

std::optional<Stole> worker_pop(Worker* self, ThreadPool* pool) {
  if (Task* task = ring_pop(&self->ring)) return Stole{task, false};
  if (auto stole = ring_consume(&self->ring, &self->run_queue)) return stole;
  if (auto stole = ring_consume(&self->ring, &pool->run_queue)) return stole;
  for (uint32_t n = pool_sync_decode(pool->sync.load()).spawned; n > 0; --n) {
    Worker* target = self->target != nullptr ? self->target : pool->threads.load();
    self->target = target->next;
    if (auto stole = ring_consume(&self->ring, &target->run_queue)) return stole;
    if (target == self) continue;
    if (auto stole = ring_steal(&self->ring, &target->ring)) return stole;
  }
  return std::nullopt;
}

void* worker_main(void* arg) {
  auto* start = static_cast<WorkerStart*>(arg);
  ThreadPool* pool = start->pool;
  pool->allocator.destroy(start);
  SignalStack signal_stack = signal_stack_install();

  Worker self;
  self.pool = pool;
  t_current_worker = &self;
  worker_register(pool, &self);

  bool is_waking = false;
  while (true) {
    std::optional<bool> woke = pool_wait(pool, is_waking);
    if (!woke) break;
    is_waking = *woke;
    while (std::optional<Stole> stole = worker_pop(&self, pool)) {
      if (stole->pushed || is_waking) notify(pool, is_waking);
      is_waking = false;
      stole->task->callback(stole->task);
    }
  }

  t_current_worker = nullptr;
  worker_unregister(pool, &self);
  signal_stack_remove(signal_stack);
  return nullptr;
}

}  // namespace

PoolSync pool_sync_decode(uint32_t word) {
  return PoolSync{
      .idle = word & kIdleMask,
      .spawned = (word >> kSpawnedShift) & kIdleMask,
      .notified = (word & kNotifiedBit) != 0,
      .state = static_cast<PoolState>(word >> kStateShift),
  };
}

uint32_t pool_sync_encode(PoolSync sync) {
  return (sync.idle & kIdleMask) | ((sync.spawned & kIdleMask) << kSpawnedShift) |
         (sync.notified ? kNotifiedBit : 0) | (static_cast<uint32_t>(sync.state) << kStateShift);
}

TaskList task_list_from(Task* task) { return TaskList{.len = 1, .head = task, .tail = task}; }

void task_list_push(TaskList* list, TaskList other) {
  if (other.len == 0) return;
  if (list->len == 0) {
    *list = other;
    return;
  }
  list->tail->next = other.head;
  list->tail = other.tail;
  list->len += other.len;
}

void thread_pool_schedule(ThreadPool* pool, TaskList tasks) {
  if (tasks.len == 0) return;
  tasks.tail->next = nullptr;
  // The thread-local worker may belong to another pool: its ring is not ours.
  Worker* worker = t_current_worker;
  if (worker != nullptr && worker->pool == pool) {
    if (!ring_push(&worker->ring, &tasks)) queue_push(&worker->run_queue, tasks);
  } else {
    queue_push(&pool->run_queue, tasks);
  }
  notify(pool, false);
}

void thread_pool_shutdown(ThreadPool* pool) {
  uint32_t word = pool->sync.load();
  while (true) {
    PoolSync sync = pool_sync_decode(word);
    if (sync.state == PoolState::shutdown) return;
    PoolSync next = sync;
    next.notified = true;
    next.state = PoolState::shutdown;
    next.idle = 0;
    if (pool->sync.compare_exchange_weak(word, pool_sync_encode(next))) {
      if (sync.idle > 0) event_shutdown(&pool->idle_event);
      return;
    }
  }
}

void thread_pool_join(ThreadPool* pool) {
  // The last worker to leave signals join_event after its count is gone, so
  // spawned may read 0 while it still touches the pool: wait for the signal
  // whenever a worker ever started.
  PoolSync sync = pool_sync_decode(pool->sync.load());
  if (sync.spawned != 0 || pool->threads.load() != nullptr) event_wait(&pool->join_event);
  if (Worker* first = pool->threads.load()) event_notify(&first->join_event);
}

}  // namespace plinket
