// Work queues as the application uses them: the main queue runs on the
// GLib main context (the application's run loop), global queues on a worker
// pool, and serial queues one item at a time on that pool. Work on one
// queue runs in the order it was submitted; delayed work goes through the
// dispatch clock (DispatchClock.h), which tests replace.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <string>

namespace orvane::platform {

using DispatchWork = std::move_only_function<void()>;
using DispatchDuration = std::chrono::nanoseconds;

class DispatchQueue {
 public:
  virtual ~DispatchQueue() = default;

  // The application's main queue; its work runs on the thread that runs the
  // GLib main context (MainLoop.h).
  static DispatchQueue& main();
  // The concurrent queue of the worker pool. Quality-of-service classes are
  // not kept: every thread has the process's priority.
  static DispatchQueue& global();
  // A queue of its own that runs one item at a time on the pool.
  static std::shared_ptr<DispatchQueue> serial(std::string label);

  // Never runs the work before returning, even on the queue's own thread.
  virtual void async(DispatchWork work) = 0;
  // Runs the work and waits for it. On the main queue from the main
  // thread, and on a serial queue from its own work, the work runs at once
  // (waiting there could never end).
  void sync(DispatchWork work);
  // The work is submitted once `delay` has passed on the dispatch clock.
  void asyncAfter(DispatchDuration delay, DispatchWork work);

  virtual bool isCurrent() const = 0;
  const std::string& label() const { return label_; }

 protected:
  explicit DispatchQueue(std::string label) : label_(std::move(label)) {}

 private:
  std::string label_;
};

}  // namespace orvane::platform
