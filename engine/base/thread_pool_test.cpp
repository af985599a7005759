/*
 * Tests the pool's task order, stealing, shutdown and failed thread starts. Jobs share one
 * callback, which either reports to a recorder or runs the job's own body; the test thread waits
 * for the reports with a timeout, then shuts the pool down and joins it. The jobs vector owns the
 * tasks, so it must neither be resized nor destroyed before their callbacks have run. Failed
 * starts are provoked through the allocator that supplies the worker's start block.
 */
#include "engine/base/thread_pool.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <condition_variable>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket {
namespace {

using namespace std::chrono_literals;

constexpr uint32_t kTestStack = 1u << 20;

// Which tasks ran, in what order, on which threads.
struct Recorder {
  std::mutex mutex;
  std::condition_variable changed;
  std::vector<int> order;
  std::vector<std::thread::id> threads;

  void ran(int index) {
    std::lock_guard lock(mutex);
    order.push_back(index);
    threads.push_back(std::this_thread::get_id());
    changed.notify_all();
  }
  // The count is tested under the mutex before any sleep, so jobs that finished earlier are not
  // missed. Returns false if the count is not reached in time.
  bool wait_for(size_t count, std::chrono::milliseconds timeout = 10s) {
    std::unique_lock lock(mutex);
    return changed.wait_for(lock, timeout, [&] { return order.size() >= count; });
  }
  size_t distinct_threads() {
    std::lock_guard lock(mutex);
    return std::set<std::thread::id>(threads.begin(), threads.end()).size();
  }
};

// `task` must come first, as run_job casts the Task pointer it is given to a Job pointer.
struct Job {
  Task task;
  int index = 0;
  Recorder* recorder = nullptr;
  void (*body)(Job* job) = nullptr;
};

// A job with a body records itself where its body says.
void run_job(Task* task) {
  auto* job = reinterpret_cast<Job*>(task);
  if (job->body != nullptr) {
    job->body(job);
  } else {
    job->recorder->ran(job->index);
  }
}

std::vector<Job> make_jobs(int count, Recorder* recorder) {
  std::vector<Job> jobs(count);
  for (int i = 0; i < count; ++i) {
    jobs[i] = Job{.task = {.callback = run_job}, .index = i, .recorder = recorder};
  }
  return jobs;
}

TaskList list_of(std::vector<Job>& jobs) {
  TaskList list;
  for (Job& job : jobs) task_list_push(&list, task_list_from(&job.task));
  return list;
}

// Polls every millisecond. The condition is tested before the deadline, so it gets at least one
// try even with a zero timeout.
bool eventually(auto condition, std::chrono::milliseconds timeout = 10s) {
  auto deadline = std::chrono::steady_clock::now() + timeout;
  while (!condition()) {
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(1ms);
  }
  return true;
}

PoolSync sync_of(ThreadPool& pool) { return pool_sync_decode(pool.sync.load()); }

// Shutdown has to come before join, which waits for workers to leave. Each worker takes itself off
// the spawned count before the join can complete, hence the expected 0; a pool that never started
// a worker joins at once.
void finish(ThreadPool& pool) {
  thread_pool_shutdown(&pool);
  thread_pool_join(&pool);
  EXPECT_EQ(sync_of(pool).spawned, 0u);
}

// The worker takes job 0 from the shared queue and moves the other 99 into its ring of 256 in list
// order, so nothing overflows and the order holds.
TEST(ThreadPoolTest, OneWorkerRunsAListInOrder) {
  ThreadPool pool{.max_threads = 1, .stack_size = kTestStack};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(100, &recorder);
  thread_pool_schedule(&pool, list_of(jobs));
  ASSERT_TRUE(recorder.wait_for(100));
  for (int i = 0; i < 100; ++i) EXPECT_EQ(recorder.order[i], i);
  EXPECT_EQ(recorder.distinct_threads(), 1u);
  EXPECT_NE(recorder.threads[0], std::this_thread::get_id());
  finish(pool);
}

TEST(ThreadPoolTest, TasksScheduledFromAWorkerRunOnceOnSeveralThreads) {
  // More than the ring's 256, so the push overflows: with no thief at work, 128 ring entries and
  // the 44 left over move to the worker's own queue, and thieves can find jobs in both places.
  constexpr int kCount = 300;
  ThreadPool pool{.max_threads = 4, .stack_size = kTestStack};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(kCount, &recorder);
  std::vector<std::atomic<int>> runs(kCount);
  struct Context {
    ThreadPool* pool;
    std::vector<Job>* jobs;
    std::vector<std::atomic<int>>* runs;
  } context{&pool, &jobs, &runs};
  // A task callback is a plain function pointer, so the lambdas cannot capture and reach the
  // context through this static.
  static Context* s_context;
  s_context = &context;
  for (Job& job : jobs) {
    // Each task holds its thread until a second thread has run one, which
    // only a steal from the scheduling worker can bring about.
    job.body = [](Job* job) {
      (*s_context->runs)[job->index].fetch_add(1);
      // Must come before the wait below, which counts the threads recorded here.
      job->recorder->ran(job->index);
      eventually([&] { return job->recorder->distinct_threads() >= 2; }, 5s);
    };
  }
  // A separate recorder keeps the seed out of the 300 runs and out of the thread count.
  Recorder seed_recorder;
  Job seed{.task = {.callback = run_job}, .recorder = &seed_recorder, .body = [](Job* job) {
             thread_pool_schedule(s_context->pool, list_of(*s_context->jobs));
             job->recorder->ran(0);
           }};
  thread_pool_schedule(&pool, task_list_from(&seed.task));
  ASSERT_TRUE(seed_recorder.wait_for(1));
  ASSERT_TRUE(recorder.wait_for(kCount));
  // The recorder's total alone could hide one job run twice and another lost.
  for (int i = 0; i < kCount; ++i) EXPECT_EQ(runs[i].load(), 1) << i;
  EXPECT_GE(recorder.distinct_threads(), 2u);
  finish(pool);
}

TEST(ThreadPoolTest, ShutdownWakesAndJoinsIdleWorkers) {
  constexpr int kWorkers = 4;
  ThreadPool pool{.max_threads = kWorkers, .stack_size = kTestStack};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(kWorkers, &recorder);
  static std::atomic<int> s_running;
  // The static outlives the test body, so a repeated run in the same process has to start from 0
  // again.
  s_running = 0;
  for (Job& job : jobs) {
    // All four must run at once, so four workers start.
    job.body = [](Job* job) {
      s_running.fetch_add(1);
      eventually([] { return s_running.load() >= kWorkers; });
      job->recorder->ran(job->index);
    };
    thread_pool_schedule(&pool, task_list_from(&job.task));
  }
  ASSERT_TRUE(recorder.wait_for(kWorkers));
  EXPECT_EQ(recorder.distinct_threads(), size_t{kWorkers});
  // Shutdown posts the idle event only when the idle count is above 0, so the test waits until all
  // four workers are counted there.
  ASSERT_TRUE(eventually([&] { return sync_of(pool).idle == kWorkers; }));
  finish(pool);
}

// Every schedule counts a worker, fails to start it, takes the count back and runs the job before
// returning, so the results can be read without waiting.
TEST(ThreadPoolTest, FailedSpawnWithNoWorkerRunsTasksOnTheScheduler) {
  FailingAllocator failing{.fail_index = 0};
  ThreadPool pool{.max_threads = 4, .stack_size = kTestStack, .allocator = failing.allocator()};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(10, &recorder);
  for (Job& job : jobs) thread_pool_schedule(&pool, task_list_from(&job.task));
  ASSERT_EQ(recorder.order.size(), 10u);
  for (int i = 0; i < 10; ++i) EXPECT_EQ(recorder.order[i], i);
  for (std::thread::id id : recorder.threads) EXPECT_EQ(id, std::this_thread::get_id());
  // Ten attempts show that no wake-up stayed posted; a leftover notified flag would make later
  // schedules return before trying a start.
  EXPECT_EQ(failing.allocations, 10u);
  EXPECT_EQ(sync_of(pool).spawned, 0u);
  finish(pool);
}

TEST(ThreadPoolTest, FailedSpawnLeavesTheWakeupToALiveWorker) {
  // The first worker starts; the second, which it asks for, cannot.
  FailingAllocator failing{.fail_index = 1};
  ThreadPool pool{.max_threads = 2, .stack_size = kTestStack, .allocator = failing.allocator()};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(2, &recorder);
  thread_pool_schedule(&pool, task_list_from(&jobs[0].task));
  ASSERT_TRUE(recorder.wait_for(1));
  // An idle count of 1 means the worker has consumed the wake-up left by the failed start and gone
  // back to waiting, so the next job has to wake it.
  ASSERT_TRUE(eventually([&] { return sync_of(pool).idle == 1; }));
  EXPECT_EQ(sync_of(pool).spawned, 1u);
  thread_pool_schedule(&pool, task_list_from(&jobs[1].task));
  EXPECT_TRUE(recorder.wait_for(2));
  finish(pool);
}

// The failed start lowers the spawned count from 2 to 1 and signals nobody. The live worker still
// runs the job it already took, then lowers the count to 0 and wakes the joiner.
TEST(ThreadPoolTest, FailedSpawnDuringShutdownStillLetsJoinFinish) {
  ThreadPool pool{.max_threads = 2, .stack_size = kTestStack};
  // The first worker starts; shutdown arrives between counting the second
  // and starting it, which then fails.
  struct Context {
    ThreadPool* pool;
    int calls = 0;
  } context{&pool};
  static constexpr AllocatorVTable kShutdownOnSecond = {
      .alloc = [](void* ctx, size_t size, size_t align) -> void* {
        auto* context = static_cast<Context*>(ctx);
        if (context->calls++ == 0) return c_allocator().alloc(size, align);
        thread_pool_shutdown(context->pool);
        return nullptr;
      },
      .resize = [](void*, void*, size_t, size_t, size_t) { return false; },
      .free = [](void*, void* ptr, size_t size,
                 size_t align) { c_allocator().free(ptr, size, align); },
  };
  pool.allocator = Allocator{&context, &kShutdownOnSecond};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(1, &recorder);
  thread_pool_schedule(&pool, task_list_from(&jobs[0].task));
  ASSERT_TRUE(recorder.wait_for(1));
  finish(pool);
  // A second call proves that shutdown came from inside the allocator and not only from finish.
  EXPECT_EQ(context.calls, 2);
}

// The scheduling thread is a worker, but of the other pool, so the job must go to the second
// pool's shared queue. In the first worker's ring it would run on that same thread, and only one
// thread would be recorded.
TEST(ThreadPoolTest, WorkerOfAnotherPoolSchedulesOntoTheRightPool) {
  ThreadPool first{.max_threads = 1, .stack_size = kTestStack};
  ThreadPool second{.max_threads = 1, .stack_size = kTestStack};
  Recorder recorder;
  std::vector<Job> jobs = make_jobs(2, &recorder);
  static ThreadPool* s_second;
  static Job* s_forwarded;
  s_second = &second;
  s_forwarded = &jobs[1];
  jobs[0].body = [](Job* job) {
    thread_pool_schedule(s_second, task_list_from(&s_forwarded->task));
    job->recorder->ran(job->index);
  };
  thread_pool_schedule(&first, task_list_from(&jobs[0].task));
  ASSERT_TRUE(recorder.wait_for(2));
  EXPECT_EQ(recorder.distinct_threads(), 2u);
  EXPECT_EQ(sync_of(second).spawned, 1u);
  finish(first);
  finish(second);
}

}  // namespace
}  // namespace plinket
