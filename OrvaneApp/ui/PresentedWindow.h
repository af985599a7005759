// A window another controller owns that the delegate only brings forward:
// the welcome and changelog windows.
#pragma once

namespace orvane {

class PresentedWindow {
 public:
  virtual ~PresentedWindow() = default;
  virtual void present() = 0;
};

}  // namespace orvane
