// An indeterminate progress indicator: the desktop's spinner, turning while
// it shows, named for screen readers by its accessibility label.
#pragma once

#include "platform/appkit/Control.h"

namespace orvane::platform {

class ProgressSpinner final : public Control {
 public:
  static constexpr double kSize = 16;
  explicit ProgressSpinner(Rect frame = {}) : Control(frame) {}

 protected:
  GtkWidget* makeWidget() override;
  void syncWidget() override;
  Size naturalSize(Size) const override { return {kSize, kSize}; }
  bool takesKeyboardFocus() const override { return false; }
};

}  // namespace orvane::platform
