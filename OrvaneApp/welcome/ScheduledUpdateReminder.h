// An update found by a scheduled check while the user was busy: held back,
// then shown at the first moment an update window may appear.
#pragma once

#include <functional>

namespace orvane {

class ScheduledUpdateReminder {
 public:
  ScheduledUpdateReminder(std::function<bool()> canPresent, std::function<void()> present)
      : canPresent_(std::move(canPresent)), present_(std::move(present)) {}

  bool isPending() const { return isPending_; }
  bool shouldShowNow() const { return canPresent_(); }
  void deferred() { isPending_ = true; }
  void attended() { isPending_ = false; }
  void presentIfPossible() {
    if (!isPending_ || !canPresent_()) return;
    isPending_ = false;
    present_();
  }

 private:
  std::function<bool()> canPresent_;
  std::function<void()> present_;
  bool isPending_ = false;
};

}  // namespace orvane
