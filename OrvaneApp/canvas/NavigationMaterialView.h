// The window chrome's material where the canvas shows it: behind the
// navigator, in the chrome backdrop's pieces and the canvas's other chrome
// areas. It never takes the pointer and never moves the window. Linux has
// no window-server material, so the appearance's sidebar tone stands in
// for it under the chrome colour.
#pragma once

#include <optional>
#include <vector>

#include "OrvaneApp/ui/SecureInputBadge.h"
#include "platform/appkit/View.h"

namespace orvane {

// What the chrome reads of the window: its opacity and colour and whether
// it is drawn dark.
struct CanvasChrome {
  double opacity = 1;
  std::optional<CanvasColor> color;
  bool dark = false;
  friend bool operator==(const CanvasChrome&, const CanvasChrome&) = default;
};

// What the chrome paints, bottom first: the material's tone (left out
// when an opaque chrome colour covers it) and the chrome colour, both at
// the chrome's opacity.
std::vector<CanvasColor> canvasChromeLayers(const CanvasChrome& chrome);

class NavigationMaterialView : public platform::View {
 public:
  static constexpr CanvasColor kLightTone{0.92, 0.92, 0.92, 1};
  static constexpr CanvasColor kDarkTone{0.17, 0.17, 0.17, 1};

  using platform::View::View;
  platform::View* hitTest(platform::Point) override { return nullptr; }
  bool mouseDownCanMoveWindow() const { return false; }

  // Takes the window's chrome colour and opacity; redraws when they
  // changed.
  void refreshChromeColor(const CanvasChrome& chrome);
  const CanvasChrome& chrome() const { return chrome_; }
  void draw(const platform::Rect& dirtyRect) override;

 private:
  CanvasChrome chrome_;
};

}  // namespace orvane
