// The card look of every settings pane: the content over a translucent
// rounded panel of the control-background colour with a hairline border
// of the primary text colour. It adds no padding; each pane pads its own
// content. The colours are the appearance's, resolved by the caller.
#pragma once

#include "platform/appkit/Geometry.h"

using cairo_t = struct _cairo;

namespace orvane {

struct SettingsCard {
  struct Colour {
    double red = 0;
    double green = 0;
    double blue = 0;
  };

  static constexpr double cornerRadius = 12;
  static constexpr double fillOpacity = 0.65;
  static constexpr double borderOpacity = 0.07;
  static constexpr double borderWidth = 1;

  // The panel behind the content, in the content's frame.
  static void drawBackground(cairo_t* cr, const platform::Rect& frame, Colour controlBackground);
  // The border over the content, stroked inside the frame.
  static void drawBorder(cairo_t* cr, const platform::Rect& frame, Colour primary);
};

}  // namespace orvane
