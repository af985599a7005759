// The worker pool that performs blocking operations for loops. Workers start
// on demand up to `max_threads`; each keeps a private ring of 256 tasks, and
// idle workers take from the pool's shared queue and steal from one another.
// Scheduling allocates nothing; every word is reached with atomics and idle
// workers sleep on futex words.
#pragma once

#include <array>
#include <atomic>
#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"

namespace plinket {

// An intrusive task; it must stay valid until its callback has run.
struct Task {
  Task* next = nullptr;
  void (*callback)(Task* task) = nullptr;
};

struct TaskList {
  size_t len = 0;
  Task* head = nullptr;
  Task* tail = nullptr;
};

TaskList task_list_from(Task* task);
void task_list_push(TaskList* list, TaskList other);

// A list of lists that many threads push to and one consumer at a time takes
// from. The low bits of `stack` are flags (bit 0: `cache` holds a list, bit
// 1: a consumer holds the queue), the other bits the first pushed task.
// `cache` belongs to whoever holds the consumer bit.
struct TaskQueue {
  std::atomic<uintptr_t> stack{0};
  Task* cache = nullptr;
};

inline constexpr uint32_t kTaskRingCapacity = 256;

// Written at `tail` by its owner only; thieves claim entries by moving
// `head` with compare-and-swap. Index = counter modulo the capacity.
struct TaskRing {
  std::atomic<uint32_t> head{0};
  std::atomic<uint32_t> tail{0};
  std::array<std::atomic<Task*>, kTaskRingCapacity> array{};
};

// A futex word: 0 empty, 1 waiting, 2 notified, 3 shut down.
struct PoolEvent {
  std::atomic<uint32_t> state{0};
};

enum class PoolState : uint8_t { pending = 0, signaled = 1, waking = 2, shutdown = 3 };

// The fields of the `sync` word: bits 0-13 idle workers, 14-27 spawned
// workers, bit 29 notified, bits 30-31 the state.
struct PoolSync {
  uint32_t idle = 0;
  uint32_t spawned = 0;
  bool notified = false;
  PoolState state = PoolState::pending;
};

PoolSync pool_sync_decode(uint32_t word);
uint32_t pool_sync_encode(PoolSync sync);

struct Worker;

// Set `max_threads` (at most 16383), `stack_size` (at least 16 KiB is used)
// and the allocator of the workers' start blocks before the first schedule.
// The pool must outlive every scheduled task and stay in place until
// thread_pool_join has returned.
struct ThreadPool {
  TaskQueue run_queue;
  std::atomic<Worker*> threads{nullptr};
  uint32_t max_threads = 1;
  uint32_t stack_size = 0;
  std::atomic<uint32_t> sync{0};
  PoolEvent idle_event;
  PoolEvent join_event;
  Allocator allocator = c_allocator();
};

// Runs the tasks on the pool. A worker of this pool pushes them to its own
// ring; any other thread to the shared queue. When no worker can be started
// and none is alive, the tasks run on the calling thread before it returns.
void thread_pool_schedule(ThreadPool* pool, TaskList tasks);

// Ends the pool: each worker leaves when it next finds no task, and no
// worker is woken or started afterwards.
void thread_pool_shutdown(ThreadPool* pool);

// After thread_pool_shutdown: waits until every worker has left its loop.
// Must not be called from a worker of this pool.
void thread_pool_join(ThreadPool* pool);

}  // namespace plinket
