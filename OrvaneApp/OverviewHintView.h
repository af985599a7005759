// The key-hint bar at the foot of the overview. It only changes mode
// (browsing, or picking while a pane is lifted with the keyboard) and
// never takes a click from the overview beneath it.
#pragma once

#include "platform/appkit/View.h"

namespace orvane {

class OverviewHintView : public platform::View {
 public:
  enum class Mode { browsing, picking };
  static constexpr double kHeight = 30;

  using View::View;
  bool isFlipped() const override { return true; }
  View* hitTest(platform::Point) override { return nullptr; }

  Mode mode() const { return mode_; }
  void setMode(Mode mode) {
    if (mode == mode_) return;
    mode_ = mode;
    setNeedsLayout();
  }
  double alpha() const { return alpha_; }
  void setAlpha(double alpha) { alpha_ = alpha; }

 private:
  Mode mode_ = Mode::browsing;
  double alpha_ = 1;
};

}  // namespace orvane
