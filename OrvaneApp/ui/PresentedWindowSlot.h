// A window of which one at a time is open: made when first shown, brought
// forward when shown again, and forgotten a turn after it closes, so that
// it can finish closing before its controller goes.
#pragma once

#include <functional>
#include <memory>

#include "OrvaneApp/ui/PresentedWindow.h"

namespace orvane {

class PresentedWindowSlot : public std::enable_shared_from_this<PresentedWindowSlot> {
 public:
  // Makes the window with the action its closing runs; none: nothing shown.
  using Make = std::function<std::shared_ptr<PresentedWindow>(std::function<void()> onClose)>;

  static std::shared_ptr<PresentedWindowSlot> make() { return std::make_shared<PresentedWindowSlot>(); }
  void show(const Make& make);
  const std::shared_ptr<PresentedWindow>& window() const { return window_; }

 private:
  std::shared_ptr<PresentedWindow> window_;
};

}  // namespace orvane
