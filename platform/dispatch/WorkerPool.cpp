#include "platform/dispatch/WorkerPool.h"

#include <algorithm>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>
#include <vector>

namespace orvane::platform {

namespace {

class WorkerPool {
 public:
  WorkerPool() {
    const unsigned count = std::max(4u, std::thread::hardware_concurrency());
    for (unsigned i = 0; i < count; ++i) threads_.emplace_back([this] { run(); });
  }
  void submit(DispatchWork work) {
    {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
    }
    ready_.notify_one();
  }

 private:
  void run() {
    while (true) {
      DispatchWork work;
      {
        std::unique_lock lock(mutex_);
        ready_.wait(lock, [this] { return !work_.empty(); });
        work = std::move(work_.front());
        work_.pop_front();
      }
      work();
    }
  }

  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<DispatchWork> work_;
  std::vector<std::thread> threads_;
};

}  // namespace

void workerPoolSubmit(DispatchWork work) {
  // Never destroyed: a worker may still be inside its work when the process
  // exits, and exit must not wait for it.
  static WorkerPool* pool = new WorkerPool;
  pool->submit(std::move(work));
}

}  // namespace orvane::platform
