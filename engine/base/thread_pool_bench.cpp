// Scheduling throughput of the pool: tasks per second, from a thread outside
// the pool and from one of its workers.
#include <benchmark/benchmark.h>
#include <sched.h>

#include <atomic>
#include <vector>

#include "engine/base/thread_pool.h"

namespace plinket {
namespace {

constexpr int kBatch = 4096;

// `task` must stay the first member: the callback gets a Task pointer and casts it back to the
// whole record.
struct Counted {
  Task task;
  std::atomic<int>* done;
};

void count_done(Task* task) { reinterpret_cast<Counted*>(task)->done->fetch_add(1); }

// Each task holds the address of `done`, so a batch must not be copied or moved.
struct Batch {
  std::atomic<int> done{0};
  std::vector<Counted> tasks{kBatch};
  Batch() {
    for (Counted& c : tasks) c = Counted{.task = {.callback = count_done}, .done = &done};
  }
  // Links the tasks afresh on each call, because the pool rewrites their next pointers.
  TaskList list() {
    TaskList list;
    for (Counted& c : tasks) task_list_push(&list, task_list_from(&c.task));
    return list;
  }
  void wait() {
    while (done.load() < kBatch) sched_yield();
    // All 4096 tasks have counted by now, so no late increment can leak into the next round.
    done.store(0);
  }
};

void BM_PoolScheduleFromOutside(benchmark::State& state) {
  ThreadPool pool{.max_threads = static_cast<uint32_t>(state.range(0)), .stack_size = 1u << 20};
  Batch batch;
  for (auto _ : state) {
    for (Counted& c : batch.tasks) thread_pool_schedule(&pool, task_list_from(&c.task));
    batch.wait();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  thread_pool_shutdown(&pool);
  thread_pool_join(&pool);
}
// The work happens on pool threads, so wall time is measured rather than the CPU time of the
// calling thread.
BENCHMARK(BM_PoolScheduleFromOutside)->Arg(1)->Arg(4)->UseRealTime();

struct Seed {
  Task task;
  ThreadPool* pool;
  Batch* batch;
};

void BM_PoolScheduleFromWorker(benchmark::State& state) {
  ThreadPool pool{.max_threads = static_cast<uint32_t>(state.range(0)), .stack_size = 1u << 20};
  Batch batch;
  Seed seed{.task = {.callback =
                         [](Task* task) {
                           auto* seed = reinterpret_cast<Seed*>(task);
                           // One call passes all 4096 tasks. With no thief at work, the ring takes
                           // 256, then gives up 128, and these go with the other 3840 to the
                           // worker's own queue.
                           thread_pool_schedule(seed->pool, seed->batch->list());
                         }},
            .pool = &pool,
            .batch = &batch};
  for (auto _ : state) {
    thread_pool_schedule(&pool, task_list_from(&seed.task));
    batch.wait();
  }
  state.SetItemsProcessed(state.iterations() * kBatch);
  thread_pool_shutdown(&pool);
  thread_pool_join(&pool);
}
BENCHMARK(BM_PoolScheduleFromWorker)->Arg(1)->Arg(4)->UseRealTime();

}  // namespace
}  // namespace plinket
