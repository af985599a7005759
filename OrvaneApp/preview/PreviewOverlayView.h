// The overlay that dims an unfocused preview pane: a plain fill of the
// chrome colour whose own opacity does the dimming. Clicks pass through it
// to the page.
#pragma once

#include "OrvaneApp/ui/SecureInputBadge.h"
#include "platform/appkit/View.h"

namespace orvane {

class PreviewOverlayView : public platform::View {
 public:
  using platform::View::View;
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool mouseDownCanMoveWindow() const { return false; }
  void draw(const platform::Rect& dirtyRect) override;

  CanvasColor fill{0, 0, 0, 1};
};

}  // namespace orvane
