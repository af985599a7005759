// The outline drawn at the window's edge while the sidebar's edge is
// pulled towards the other style: the target size, drawn by how far the
// pull has gone. Clicks pass through it.
#pragma once

#include "platform/appkit/View.h"

namespace orvane {

class SidebarPullOutlineView : public platform::View {
 public:
  static constexpr double kSpringDuration = 0.18;

  using View::View;
  View* hitTest(platform::Point) override { return nullptr; }
  void draw(const platform::Rect& dirtyRect) override;

  // The rounded rectangle it draws: the bounds inset by 0.75, radius 8.
  platform::Rect outlineRect() const { return bounds().insetBy(0.75, 0.75); }
  static constexpr double kCornerRadius = 8;
  static constexpr double kFillAlpha = 0.06;
  static constexpr double kLineWidth = 1.5;

  // A fade to alpha 0 in progress over the spring duration.
  bool fading = false;
};

}  // namespace orvane
