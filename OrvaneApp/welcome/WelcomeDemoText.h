// The Pango layouts the welcome demonstration draws its text with, kept
// from frame to frame: a text drawn again at the same scale is neither laid
// out nor shaped again. A layout is shaped for its context's
// transformation and font options, so each combination drawn through (the
// stage's scale, a miniature's) has a context of its own, brought up to
// date once as a single shared context would be at every drawing; the
// least recently drawn through are let go. A layout's extents are read
// once with it: the stage measures the same texts at every tick.
#pragma once

#include <pango/pango-types.h>

#include <string_view>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"

typedef struct _PangoLayout PangoLayout;

namespace orvane::welcome_drawing {

struct TextStyle {
  WelcomeDemoDrawing::Font font;
  double width = 0;  // wraps at a positive width
  WelcomeDemoDrawing::Align align = WelcomeDemoDrawing::Align::leading;
  double lineSpacing = 0;
  bool isMarkup = false;
};

// A laid out text and its extents, in Pango units.
struct TextLayout {
  PangoLayout* layout = nullptr;
  PangoRectangle ink{};
  PangoRectangle logical{};
};

// The layout that draws `text` through `cr`. It is the cache's, valid until
// the next call.
const TextLayout& textLayoutToDraw(cairo_t* cr, std::string_view text, const TextStyle& style);
// The layout that measures `text`: in the context of the last text drawn
// or begun (below), or one never brought up to date before any.
const TextLayout& textLayoutToMeasure(std::string_view text, const TextStyle& style);
// Text measured from now on is measured as if drawn through `cr`, until
// text is drawn through another: a drawing that begins so measures the
// same whatever was drawn before it.
void textBegin(cairo_t* cr);

// What text is measured for now, to put back after a drawing elsewhere
// (into a picture) that must leave it as it was.
struct TextMeasuring {
  const void* shaper = nullptr;
};
TextMeasuring textMeasuring();
void restoreTextMeasuring(TextMeasuring measuring);

}  // namespace orvane::welcome_drawing
