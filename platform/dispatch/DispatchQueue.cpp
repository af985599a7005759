#include "platform/dispatch/DispatchQueue.h"

#include <glib.h>

#include <algorithm>
#include <deque>
#include <future>
#include <mutex>
#include <optional>

#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/dispatch/WorkerPool.h"

namespace orvane::platform {

namespace {

// Work runs from one source at a time, so that it keeps its order whatever
// GLib does with sources of equal priority. GTK draws at priorities below
// the queue's, so work that keeps coming would keep a window from ever
// drawing: once the queue has run for a slice, it yields until the loop
// has nothing of GTK's redraw priority or above left to run, or for a
// limit at most (an endless redraw never holds the queue longer). The
// slice is three times the last yield, so that a slow paint takes a quarter
// of the loop at most while work keeps coming. What was left of the batch
// goes first after the yield.
class MainQueue final : public DispatchQueue {
 public:
  MainQueue() : DispatchQueue("main") {}

  void async(DispatchWork work) override {
    std::lock_guard lock(mutex_);
    work_.push_back(std::move(work));
    schedulePump();
  }
  bool isCurrent() const override { return MainLoop::isMainThread(); }

 private:
  static constexpr DispatchDuration kSlice = std::chrono::milliseconds(16);
  static constexpr DispatchDuration kLongestSlice = std::chrono::milliseconds(100);
  static constexpr DispatchDuration kYieldLimit = std::chrono::milliseconds(16);
  // Just below GTK's redraw, G_PRIORITY_HIGH_IDLE + 20.
  static constexpr int kBelowRedraw = G_PRIORITY_HIGH_IDLE + 21;

  struct PumpSource {
    GSource source;
    MainQueue* queue;
  };

  static MainQueue& of(GSource* source) { return *reinterpret_cast<PumpSource*>(source)->queue; }
  static gboolean prepare(GSource* source, gint* timeout) { return of(source).ready(timeout); }
  static gboolean check(GSource* source) {
    gint timeout = -1;
    return of(source).ready(&timeout);
  }
  static gboolean dispatch(GSource* source, GSourceFunc, gpointer) {
    of(source).pump();
    return G_SOURCE_REMOVE;
  }

  // With the lock held.
  void schedulePump() {
    if (pumpScheduled_) return;
    pumpScheduled_ = true;
    static GSourceFuncs funcs{&MainQueue::prepare, &MainQueue::check, &MainQueue::dispatch, nullptr, nullptr, nullptr};
    GSource* source = g_source_new(&funcs, sizeof(PumpSource));
    reinterpret_cast<PumpSource*>(source)->queue = this;
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_attach(source, g_main_context_default());
    g_source_unref(source);
  }

  bool ready(gint* timeout) {
    std::lock_guard lock(mutex_);
    *timeout = -1;
    if (!yieldUntil_) return true;
    const DispatchDuration left = *yieldUntil_ - dispatchNow();
    if (left <= DispatchDuration::zero()) return true;
    *timeout = gint(std::chrono::ceil<std::chrono::milliseconds>(left).count());
    return false;
  }

  // With the lock held. The loop reaching below GTK's redraw has let
  // everything GTK had ready run.
  void watchBelowRedraw() {
    if (watchingBelowRedraw_) return;
    watchingBelowRedraw_ = true;
    g_idle_add_full(
        kBelowRedraw,
        [](gpointer self) {
          auto* queue = static_cast<MainQueue*>(self);
          std::lock_guard lock(queue->mutex_);
          queue->ran_ = DispatchDuration::zero();
          queue->yieldUntil_.reset();
          queue->watchingBelowRedraw_ = false;
          return G_SOURCE_REMOVE;
        },
        this, nullptr);
  }

  void pump() {
    std::deque<DispatchWork> batch;
    DispatchInstant start = dispatchNow();
    {
      std::lock_guard lock(mutex_);
      pumpScheduled_ = false;
      yieldUntil_.reset();
      if (yieldedAt_) {
        slice_ = std::clamp<DispatchDuration>(3 * (start - *yieldedAt_), kSlice, kLongestSlice);
        yieldedAt_.reset();
      }
      batch.swap(work_);
    }
    while (!batch.empty()) {
      DispatchWork work = std::move(batch.front());
      batch.pop_front();
      work();
      const DispatchInstant now = dispatchNow();
      std::lock_guard lock(mutex_);
      ran_ += now - start;
      start = now;
      watchBelowRedraw();
      if (ran_ < slice_) continue;
      ran_ = DispatchDuration::zero();
      yieldUntil_ = now + kYieldLimit;
      yieldedAt_ = now;
      work_.insert(work_.begin(), std::make_move_iterator(batch.begin()), std::make_move_iterator(batch.end()));
      if (!work_.empty()) schedulePump();
      return;
    }
  }

  std::mutex mutex_;
  std::deque<DispatchWork> work_;
  bool pumpScheduled_ = false;
  // Time spent running work since the loop last reached below GTK's redraw
  // or the queue last yielded.
  DispatchDuration ran_{0};
  DispatchDuration slice_ = kSlice;
  std::optional<DispatchInstant> yieldUntil_;
  std::optional<DispatchInstant> yieldedAt_;
  bool watchingBelowRedraw_ = false;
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
