// The rounded, opaque panel in the window's own background colour that
// holds the switcher's list or its preview; it takes a light or dark
// appearance from how bright that colour is.
#pragma once

#include "OrvaneApp/ui/WindowSettings.h"
#include "OrvaneApp/ui/WorkspaceCard.h"
#include "platform/appkit/View.h"

namespace orvane {

class GoToPaneFrame : public platform::View {
 public:
  static constexpr double kCornerRadius = WorkspaceCard::radius;
  static constexpr double kLightAbove = 0.4;

  explicit GoToPaneFrame(const WindowColor& background);
  // Whether what is drawn over the colour takes the dark appearance.
  static bool isDarkBehind(const WindowRGB& background);

  const WindowRGB& background() const { return background_; }
  bool isDark() const { return dark_; }
  void draw(const platform::Rect& dirtyRect) override;

 private:
  WindowRGB background_;
  bool dark_ = false;
};

}  // namespace orvane
