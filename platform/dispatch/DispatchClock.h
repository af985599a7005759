// The clock that delayed work and timers wait on. In the application it is
// the monotonic clock and a timer thread sleeps until the next deadline
// (delayed work for the main queue waits in the main context's poll); a
// test installs a TestClock instead and moves time itself, and due work is
// submitted to its queues as time passes.
#pragma once

#include <chrono>
#include <cstdint>
#include <memory>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane::platform {

using DispatchInstant = std::chrono::nanoseconds;  // since an arbitrary start

// Now on the dispatch clock.
DispatchInstant dispatchNow();
// The same, in seconds.
double dispatchNowSeconds();

// Submits `work` to `queue` once the clock reaches `deadline`.
void dispatchAt(DispatchQueue& queue, DispatchInstant deadline, DispatchWork work);

// One scheduled submission: `work` goes to `queue` at `deadline`, then
// again every `interval` when it is non-zero, until cancelled.
class DispatchTimer {
 public:
  DispatchTimer(DispatchQueue& queue, DispatchWork handler);
  ~DispatchTimer();  // cancels
  DispatchTimer(const DispatchTimer&) = delete;
  DispatchTimer& operator=(const DispatchTimer&) = delete;

  void schedule(DispatchInstant deadline, DispatchDuration interval = DispatchDuration::zero());
  // Once cancelled, no further submission is made; one already submitted
  // checks the flag and does nothing.
  void cancel();
  bool isCancelled() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

// Replaces the dispatch clock while it lives. Time starts at zero and only
// moves with advance(), which submits everything that fell due, in
// deadline order, before it returns.
class TestClock {
 public:
  TestClock();
  ~TestClock();
  TestClock(const TestClock&) = delete;
  TestClock& operator=(const TestClock&) = delete;

  void advance(DispatchDuration by);
  DispatchInstant now() const;
};

}  // namespace orvane::platform
