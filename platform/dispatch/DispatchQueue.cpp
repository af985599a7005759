#include "platform/dispatch/DispatchQueue.h"

#include <glib.h>

#include <algorithm>
#include <deque>
#include <future>
#include <mutex>

#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/dispatch/WorkerPool.h"

namespace orvane::platform {

namespace {

// Work runs from one idle source at a time, so that it keeps its order
// whatever GLib does with sources of equal priority.
class MainQueue final : public DispatchQueue {
 public:
  MainQueue() : DispatchQueue("main") {}

  void async(DispatchWork work) override {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    GSource* source = g_idle_source_new();
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_set_callback(source, &MainQueue::pump, this, nullptr);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  }
  bool isCurrent() const override { return MainLoop::isMainThread(); }

 private:
  static gboolean pump(gpointer self) {
    auto* queue = static_cast<MainQueue*>(self);
    std::deque<DispatchWork> batch;
    {
      std::lock_guard lock(queue->mutex_);
      batch.swap(queue->work_);
      queue->pumpScheduled_ = false;
    }
    for (DispatchWork& work : batch) work();
    return G_SOURCE_REMOVE;
  }

  std::mutex mutex_;
  std::deque<DispatchWork> work_;
  bool pumpScheduled_ = false;
};

class GlobalQueue final : public DispatchQueue {
 public:
  GlobalQueue() : DispatchQueue("global") {}
  void async(DispatchWork work) override {
    workerPoolSubmit([work = std::move(work)]() mutable {
      onGlobal = true;
      work();
      onGlobal = false;
    });
  }
  bool isCurrent() const override { return onGlobal; }

 private:
  static thread_local bool onGlobal;
};

thread_local bool GlobalQueue::onGlobal = false;

thread_local const DispatchQueue* t_serialQueue = nullptr;

// One drain task on the pool at a time; it runs items until the queue is
// empty, so work never overlaps and keeps its order.
class SerialQueue final : public DispatchQueue, public std::enable_shared_from_this<SerialQueue> {
 public:
  explicit SerialQueue(std::string label) : DispatchQueue(std::move(label)) {}

  void async(DispatchWork work) override {
    {
      std::lock_guard lock(mutex_);
      work_.push_back(std::move(work));
      if (draining_) return;
      draining_ = true;
    }
    workerPoolSubmit([self = shared_from_this()] { self->drain(); });
  }
  bool isCurrent() const override { return t_serialQueue == this; }

 private:
  void drain() {
    const DispatchQueue* outer = t_serialQueue;
    t_serialQueue = this;
    while (true) {
      DispatchWork work;
      {
        std::lock_guard lock(mutex_);
        if (work_.empty()) {
          draining_ = false;
          break;
        }
        work = std::move(work_.front());
        work_.pop_front();
      }
      work();
    }
    t_serialQueue = outer;
  }

  std::mutex mutex_;
  std::deque<DispatchWork> work_;
  bool draining_ = false;
};

}  // namespace

// Never destroyed, like the timer service and the worker pool: a timer that
// falls due while the process exits still submits to them.
DispatchQueue& DispatchQueue::main() {
  static MainQueue* queue = new MainQueue;
  return *queue;
}

DispatchQueue& DispatchQueue::global() {
  static GlobalQueue* queue = new GlobalQueue;
  return *queue;
}

std::shared_ptr<DispatchQueue> DispatchQueue::serial(std::string label) {
  return std::make_shared<SerialQueue>(std::move(label));
}

void DispatchQueue::sync(DispatchWork work) {
  if (isCurrent()) {
    work();
    return;
  }
  std::promise<void> done;
  std::future<void> finished = done.get_future();
  async([&work, &done] {
    work();
    done.set_value();
  });
  finished.wait();
}

void DispatchQueue::asyncAfter(DispatchDuration delay, DispatchWork work) {
  dispatchAt(*this, dispatchNow() + std::max(delay, DispatchDuration::zero()), std::move(work));
}

}  // namespace orvane::platform
