// Readiness of one descriptor on the main queue: the stand-in for a
// dispatch read or write source. A source starts suspended; while it is
// resumed, its handler runs from the GLib main context each time the
// descriptor is readable (or writable). Suspensions nest as the design's
// sources do. Cancelling detaches it for good and then runs the cancel
// handler once, in a later main-queue turn; the descriptor is never closed
// here (the cancel handler does that).
#pragma once

#include <functional>
#include <memory>

namespace orvane::platform {

class DispatchSource {
 public:
  enum class Kind { read, write };

  // Main thread only, like every member.
  DispatchSource(int descriptor, Kind kind, std::function<void()> handler);
  ~DispatchSource();  // cancels
  DispatchSource(const DispatchSource&) = delete;
  DispatchSource& operator=(const DispatchSource&) = delete;

  void setCancelHandler(std::function<void()> handler);
  void resume();
  void suspend();
  void cancel();
  bool isCancelled() const;
  bool isSuspended() const;

  struct State;

 private:
  std::shared_ptr<State> state_;
};

}  // namespace orvane::platform
