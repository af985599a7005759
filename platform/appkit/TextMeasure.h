// The system font of the interface and the size text takes in it,
// measured with Pango without a display: what a control that is not on
// screen yet says it needs. An AppKit point is one logical pixel, so
// sizes are absolute.
#pragma once

#include <limits>
#include <string_view>

#include "platform/appkit/Geometry.h"

typedef struct _PangoFontDescription PangoFontDescription;

namespace orvane::platform {

struct Font {
  enum class Weight { regular, medium, semibold, bold };
  double size = 13;
  Weight weight = Weight::regular;
  bool monospaced = false;
  bool monospacedDigits = false;
  friend bool operator==(const Font&, const Font&) = default;

  // AppKit's text styles, at their default sizes.
  static Font body() { return {13}; }
  static Font caption() { return {10}; }
  static Font callout() { return {12}; }
  static Font headline() { return {13, Weight::semibold}; }
  static Font title3() { return {15}; }
  static Font largeTitle() { return {26}; }

  // A new description the caller frees with pango_font_description_free.
  PangoFontDescription* description() const;
};

// The size of `text` (lines split at line feeds, wrapped by words at
// `width`, at most `maxLines` lines when not 0), unrounded.
Size textSize(std::string_view text, const Font& font, double width = std::numeric_limits<double>::infinity(),
              int maxLines = 0);

}  // namespace orvane::platform
