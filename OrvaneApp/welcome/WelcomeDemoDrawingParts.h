// What the demonstration's drawing files share beyond the primitives:
// group opacity, inside strokes, the block cursor and terminal line
// metrics. Included only by the drawing's own sources.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <numbers>

#include "OrvaneApp/welcome/WelcomeDemoDrawing.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane::welcome_drawing {

using platform::Point;
using platform::Rect;
using platform::Size;
using Palette = WelcomeDemo::Palette;
using Metrics = WelcomeDemo::Metrics;
using Color = WelcomeDemo::Color;
using Font = WelcomeDemoDrawing::Font;
using D = WelcomeDemoDrawing;

inline void circlePath(cairo_t* cr, platform::Point centre, double radius) {
  cairo_new_sub_path(cr);
  cairo_arc(cr, centre.x, centre.y, radius, 0, 2 * std::numbers::pi);
}

// The dark scheme's accent colour.
inline constexpr WelcomeDemo::Color kAccent = WelcomeDemo::hex(0x0A84FF);

inline WelcomeDemo::Color faded(WelcomeDemo::Color c, double opacity) {
  return {c.red, c.green, c.blue, c.alpha * opacity};
}

// Paints what `paint` draws at one opacity, as one layer.
template <typename Paint>
void withOpacity(cairo_t* cr, double opacity, Paint&& paint) {
  if (opacity <= 0) return;
  cairo_save(cr);
  cairo_push_group(cr);
  paint();
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, std::min(opacity, 1.0));
  cairo_restore(cr);
}

// Strokes a rounded rectangle inside its edge.
inline void strokeInside(cairo_t* cr, const platform::Rect& r, double radius, double width, WelcomeDemo::Color color) {
  cairo_new_path(cr);
  platform::GraphicsContext::addRoundedRect(cr, r.insetBy(width / 2, width / 2), std::max(0.0, radius - width / 2));
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_line_width(cr, width);
  cairo_stroke(cr);
}

// The block cursor after text that starts at `at`, centred on its line.
inline void blockCursor(cairo_t* cr, platform::Point at, double lineHeight) {
  constexpr double height = 16;
  WelcomeDemoDrawing::fillRect(cr, {{at.x, at.y + (lineHeight - height) / 2}, {WelcomeDemoDrawing::cellWidth(), height}},
                               WelcomeDemo::Palette::cursor);
}

// Height of one line of terminal text.
inline double monoLineHeight() {
  static const double height = WelcomeDemoDrawing::measure("M", WelcomeDemoDrawing::monoFont()).height;
  return height;
}

// Clips to a rounded rectangle until the returned guard ends.
struct ClipTo {
  cairo_t* cr;
  ClipTo(cairo_t* context, const platform::Rect& r, double radius) : cr(context) {
    cairo_save(cr);
    cairo_new_path(cr);
    platform::GraphicsContext::addRoundedRect(cr, r, radius);
    cairo_clip(cr);
  }
  ~ClipTo() { cairo_restore(cr); }
  ClipTo(const ClipTo&) = delete;
  ClipTo& operator=(const ClipTo&) = delete;
};

}  // namespace orvane::welcome_drawing

namespace orvane::welcome_drawing {

// A system symbol drawn as a line glyph centred in `box`; a name without
// a glyph of its own is a small rounded square.
void symbol(cairo_t* cr, std::string_view name, const platform::Rect& box, WelcomeDemo::Color color);

}  // namespace orvane::welcome_drawing
