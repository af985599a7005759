#include "platform/dispatch/WorkerPool.h"

#include <algorithm>
#include <cstdint>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace orvane::platform {

namespace {

// A worker starts only when work finds every running one busy, so that an
// idle application holds the few its work ever needed at once rather than
// one per core.
class WorkerPool {
 public:
  explicit WorkerPool(size_t limit) : limit_(limit) {}

  void submit(DispatchWork work) {
    bool start = false;
    {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
      if (idle_ < work_.size() && running_ < limit_) {
        ++running_;
        start = true;
      }
    }
    if (start) {
      std::thread([this] { run(); }).detach();
    } else {
      ready_.notify_one();
    }
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      ++idle_;
      ready_.wait(lock, [this] { return !work_.empty(); });
      --idle_;
      DispatchWork work = std::move(work_.front());
      work_.pop_front();
      lock.unlock();
      work();
      lock.lock();
    }
  }

  const size_t limit_;
  std::mutex mutex_;
  std::condition_variable ready_;
  std::deque<DispatchWork> work_;
  size_t running_ = 0;
  size_t idle_ = 0;  // running workers waiting for work
};

}  // namespace

void workerPoolSubmit(DispatchWork work) {
  // Never destroyed: a worker may still be inside its work when the process
  // exits, and exit must not wait for it.
  static WorkerPool* pool = new WorkerPool(std::max(4u, std::thread::hardware_concurrency()));
  pool->submit(std::move(work));
}

void blockingPoolSubmit(DispatchWork work) {
  static WorkerPool* pool = new WorkerPool(SIZE_MAX);
  pool->submit(std::move(work));
}

}  // namespace orvane::platform
