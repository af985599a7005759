// Drawing for the switcher's views with cairo and Pango: the system's
// semantic colours for light and dark appearance, rounded fills, and
// styled one-line text that ends in an ellipsis when it does not fit. The
// appearance is that of the pane frame a view sits in.
#pragma once

#include <array>

#include "OrvaneApp/ui/GoToText.h"
#include "platform/appkit/Geometry.h"

typedef struct _cairo cairo_t;

namespace orvane {

namespace platform {
class View;
}

// Red, green, blue and alpha.
using GoToRGBA = std::array<double, 4>;

GoToRGBA goToColour(GoToText::Colour colour, bool dark);
// The appearance of the nearest pane frame above the view, else of the
// nearest appearance source or the window (sidebarDrawsDark).
bool goToIsDark(const platform::View& view);
void goToFillRounded(cairo_t* cr, platform::Rect rect, double radius, GoToText::Colour colour, double alpha,
                     bool dark);
// Width and height of the text on one line.
platform::Size goToMeasure(const GoToText& text);
// One line inside `rect` (top-left origin: the caller flips an unflipped
// view first), vertically centred, cut with an ellipsis at the end.
void goToDrawText(cairo_t* cr, const GoToText& text, platform::Rect rect, bool dark);

// Text on as many lines as it takes within a width, broken between words
// or anywhere, at most `maximumLines` of them (0: any number), the last
// ending in an ellipsis when the text goes on.
struct GoToWrap {
  double width = 0;
  int maximumLines = 0;
  bool anywhere = false;
};
platform::Size goToMeasure(const GoToText& text, GoToWrap wrap);
// Drawn from the rectangle's top-left corner.
void goToDrawText(cairo_t* cr, const GoToText& text, platform::Point origin, GoToWrap wrap, bool dark);

}  // namespace orvane
