#include "platform/dispatch/DispatchClock.h"

#include <glib.h>

#include <atomic>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>
#include <utility>

namespace orvane::platform {

struct DispatchTimer::State {
  DispatchQueue* queue = nullptr;
  DispatchWork handler;
  std::atomic<bool> cancelled{false};
  DispatchDuration interval{0};
  std::atomic<uint64_t> generation{0};  // a reschedule makes older entries stale
  // The wait of main-queue work in the main context (a reference of its
  // own), with the service's lock; destroyed by a reschedule or a cancel,
  // so that neither leaves a wake-up behind.
  GSource* source = nullptr;
};

namespace {

using TimerState = DispatchTimer::State;

struct Entry {
  std::shared_ptr<TimerState> state;
  uint64_t generation = 0;
};

DispatchInstant steadyNow() {
  return std::chrono::duration_cast<DispatchInstant>(std::chrono::steady_clock::now().time_since_epoch());
}

class TimerService;
TimerService& timerService();

// Pending submissions by deadline. With the monotonic clock a thread waits
// for the earliest; with a test clock, advance() hands over what fell due.
class TimerService {
 public:
  DispatchInstant now() {
    std::lock_guard lock(mutex_);
    return testing_ ? testNow_ : steadyNow();
  }

  void add(DispatchInstant deadline, Entry entry) {
    {
      std::lock_guard lock(mutex_);
      if (!testing_ && entry.state->queue == &DispatchQueue::main()) return addToMainContext(deadline, std::move(entry));
      pending_.emplace(deadline, std::move(entry));
      if (!testing_ && !thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
  }

  void reschedule(const std::shared_ptr<TimerState>& state, DispatchInstant deadline, DispatchDuration interval) {
    GSource* dropped = nullptr;
    {
      std::lock_guard lock(mutex_);
      dropped = forget(state);
      state->interval = interval;
      Entry entry{state, state->generation.fetch_add(1) + 1};
      if (!testing_ && state->queue == &DispatchQueue::main()) {
        addToMainContext(deadline, std::move(entry));
      } else {
        pending_.emplace(deadline, std::move(entry));
        if (!testing_ && !thread_.joinable()) thread_ = std::thread([this] { run(); });
      }
    }
    if (dropped != nullptr) g_source_unref(dropped);
    changed_.notify_all();
  }

  void cancel(const std::shared_ptr<TimerState>& state) {
    GSource* dropped = nullptr;
    {
      std::lock_guard lock(mutex_);
      state->cancelled.store(true);
      dropped = forget(state);
    }
    // Released outside the lock: the last reference frees the entry, whose
    // work may own anything.
    if (dropped != nullptr) g_source_unref(dropped);
  }

  // A main-queue deadline due while a test clock runs waits, as the timer
  // thread's do, until the test clock goes.
  void mainContextDue(GSource* source, DispatchInstant deadline, Entry entry) {
    GSource* dropped = nullptr;
    {
      std::lock_guard lock(mutex_);
      if (entry.state->source == source) dropped = std::exchange(entry.state->source, nullptr);
      if (testing_) {
        saved_.emplace(deadline, std::move(entry));
      } else {
        submit(entry, steadyNow());
      }
    }
    if (dropped != nullptr) g_source_unref(dropped);
  }

  void beginTesting() {
    std::lock_guard lock(mutex_);
    testing_ = true;
    testNow_ = DispatchInstant::zero();
    saved_.swap(pending_);
  }
  void endTesting() {
    {
      std::lock_guard lock(mutex_);
      testing_ = false;
      pending_.swap(saved_);
      saved_.clear();
      // What fell due meanwhile may all be main-queue work, which started
      // no thread.
      if (!pending_.empty() && !thread_.joinable()) thread_ = std::thread([this] { run(); });
    }
    changed_.notify_all();
  }

  void advance(DispatchDuration by) {
    std::unique_lock lock(mutex_);
    const DispatchInstant target = testNow_ + std::max(by, DispatchDuration::zero());
    while (!pending_.empty() && pending_.begin()->first <= target) {
      auto first = pending_.begin();
      testNow_ = std::max(testNow_, first->first);
      Entry entry = std::move(first->second);
      pending_.erase(first);
      submit(entry, testNow_);
    }
    testNow_ = target;
  }

 private:
  void run() {
    std::unique_lock lock(mutex_);
    while (true) {
      if (testing_ || pending_.empty()) {
        changed_.wait(lock);
        continue;
      }
      const DispatchInstant next = pending_.begin()->first;
      const DispatchInstant now = steadyNow();
      if (next > now) {
        changed_.wait_for(lock, next - now);
        continue;
      }
      auto first = pending_.begin();
      Entry entry = std::move(first->second);
      pending_.erase(first);
      submit(entry, now);
    }
  }

  // With the lock held: takes a timer's pending submissions out, so that
  // no thread wakes for them; the caller unrefs the returned source once
  // the lock is released.
  GSource* forget(const std::shared_ptr<TimerState>& state) {
    for (auto* list : {&pending_, &saved_}) {
      std::erase_if(*list, [&](const auto& item) { return item.second.state == state; });
    }
    GSource* source = std::exchange(state->source, nullptr);
    if (source != nullptr) g_source_destroy(source);
    return source;
  }

  // With the lock held. Delayed main-queue work waits in the main context
  // itself, whose poll sleeps until the deadline: no thread wakes to hand
  // it over, and the main thread wakes once for it.
  void addToMainContext(DispatchInstant deadline, Entry entry) {
    struct Due {
      GSource source;
      DispatchInstant deadline;
      Entry* entry;
    };
    static GSourceFuncs funcs{
        nullptr, nullptr,
        [](GSource* source, GSourceFunc, gpointer) -> gboolean {
          auto* due = reinterpret_cast<Due*>(source);
          timerService().mainContextDue(source, due->deadline, std::move(*due->entry));
          return G_SOURCE_REMOVE;
        },
        [](GSource* source) { delete reinterpret_cast<Due*>(source)->entry; }, nullptr, nullptr};
    GSource* source = g_source_new(&funcs, sizeof(Due));
    auto* due = reinterpret_cast<Due*>(source);
    due->deadline = deadline;
    due->entry = new Entry(std::move(entry));
    TimerState& state = *due->entry->state;
    // Both clocks are the monotonic one; rounded up, never early.
    g_source_set_ready_time(source, (deadline.count() + 999) / 1000);
    g_source_set_priority(source, G_PRIORITY_DEFAULT);
    g_source_attach(source, g_main_context_default());
    // Kept (with the reference) until it is due, moved or cancelled.
    state.source = source;
  }

  // With the lock held. A repeating timer that fell behind fires once and
  // goes on from now, rather than firing once for every missed interval.
  void submit(const Entry& entry, DispatchInstant now) {
    const std::shared_ptr<TimerState>& state = entry.state;
    if (state->cancelled.load() || entry.generation != state->generation.load()) return;
    if (state->interval > DispatchDuration::zero()) {
      // A main-queue timer repeats in the main context, where it began.
      if (!testing_ && state->queue == &DispatchQueue::main()) {
        addToMainContext(now + state->interval, Entry{state, entry.generation});
      } else {
        pending_.emplace(now + state->interval, Entry{state, entry.generation});
      }
    }
    state->queue->async([state, generation = entry.generation] {
      if (state->cancelled.load() || generation != state->generation.load()) return;
      state->handler();
    });
  }

  std::mutex mutex_;
  std::condition_variable changed_;
  std::multimap<DispatchInstant, Entry> pending_;
  std::multimap<DispatchInstant, Entry> saved_;
  bool testing_ = false;
  DispatchInstant testNow_{0};
  std::thread thread_;
};

TimerService& timerService() {
  // Never destroyed, like the worker pool: its thread may be waiting at exit.
  static TimerService* service = new TimerService;
  return *service;
}

}  // namespace

DispatchInstant dispatchNow() { return timerService().now(); }

double dispatchNowSeconds() { return std::chrono::duration<double>(dispatchNow()).count(); }

void dispatchAt(DispatchQueue& queue, DispatchInstant deadline, DispatchWork work) {
  auto state = std::make_shared<TimerState>();
  state->queue = &queue;
  state->handler = std::move(work);
  state->generation.store(1);
  timerService().add(deadline, Entry{std::move(state), 1});
}

DispatchTimer::DispatchTimer(DispatchQueue& queue, DispatchWork handler) : state_(std::make_shared<State>()) {
  state_->queue = &queue;
  state_->handler = std::move(handler);
}

DispatchTimer::~DispatchTimer() { cancel(); }

void DispatchTimer::schedule(DispatchInstant deadline, DispatchDuration interval) {
  timerService().reschedule(state_, deadline, interval);
}

void DispatchTimer::cancel() { timerService().cancel(state_); }

bool DispatchTimer::isCancelled() const { return state_->cancelled.load(); }

TestClock::TestClock() { timerService().beginTesting(); }
TestClock::~TestClock() { timerService().endTesting(); }

void TestClock::advance(DispatchDuration by) { timerService().advance(by); }

DispatchInstant TestClock::now() const { return timerService().now(); }

}  // namespace orvane::platform
