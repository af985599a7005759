/*
 * Turns engine wake-ups from any thread into paced ticks on the main queue. A wake-up sets an
 * atomic flag and queues a tick only if the flag was clear; the tick clears it just before running
 * the engine. A slow tick sets a rest time, which the next one waits out.
 */
#include "OrvaneApp/AppDelegate.h"

#include <algorithm>

#include "platform/dispatch/DispatchQueue.h"

namespace orvane {

using platform::DispatchDuration;
using platform::DispatchQueue;

std::shared_ptr<AppDelegate> AppDelegate::make() { return std::shared_ptr<AppDelegate>(new AppDelegate()); }

plinket_host_runtime_s AppDelegate::hostRuntime() {
  plinket_host_runtime_s runtime{};
  runtime.userdata = this;
  runtime.supports_selection_clipboard = false;
  runtime.wakeup_cb = &AppDelegate::wakeup;
  return runtime;
}

void AppDelegate::wakeup(void* userdata) {
  if (userdata == nullptr) return;
  auto* delegate = static_cast<AppDelegate*>(userdata);
  // One tick queued or resting serves every wake-up until it starts.
  if (delegate->wakeupPending_.exchange(true, std::memory_order_acq_rel)) return;
  delegate->queueTick();
}

void AppDelegate::queueTick() {
  DispatchQueue::main().async([weak = weak_from_this()] {
    if (auto delegate = weak.lock()) delegate->tick();
  });
}

void AppDelegate::tick() {
  // The flag stays set through the rest, so wake-ups arriving meanwhile add no further ticks.
  if (tickRestsUntil_ && platform::dispatchNow() < *tickRestsUntil_) {
    platform::dispatchAt(DispatchQueue::main(), *tickRestsUntil_, [weak = weak_from_this()] {
      if (auto delegate = weak.lock()) delegate->tick();
    });
    return;
  }
  // Before the engine runs, so that a wake-up during the tick queues another.
  wakeupPending_.store(false, std::memory_order_release);
  if (plinket_ == nullptr) return;
  const platform::DispatchInstant t0 = platform::dispatchNow();
  engineTick_(plinket_);
  const platform::DispatchInstant t1 = platform::dispatchNow();
  const DispatchDuration d = t1 - t0;
  if (d <= kTickRestThreshold) {
    tickRestsUntil_.reset();
  } else {
    // Rests half the time the tick took, up to the limit: a 2 ms tick rests 1 ms, a 10 ms tick 4
    // ms rather than 5.
    tickRestsUntil_ = t1 + std::min<DispatchDuration>(d / 2, kTickRestLimit);
  }
}

}  // namespace orvane
