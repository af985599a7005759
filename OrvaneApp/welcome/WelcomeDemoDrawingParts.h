// What the demonstration's drawing files share beyond the primitives:
// group opacity, inside strokes, the block cursor and terminal line
// metrics. Included only by the drawing's own sources.
#pragma once

#include <cairo.h>

#include <algorithm>
#include <cmath>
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

// The device pixels `r` touches, as [x0, x1) × [y0, y1).
struct DeviceBox {
  double x0, y0, x1, y1;
};
inline DeviceBox deviceBoxOf(cairo_t* cr, const platform::Rect& r) {
  double xs[] = {r.minX(), r.maxX(), r.minX(), r.maxX()};
  double ys[] = {r.minY(), r.minY(), r.maxY(), r.maxY()};
  for (int i = 0; i < 4; ++i) cairo_user_to_device(cr, &xs[i], &ys[i]);
  return {std::floor(*std::min_element(xs, xs + 4)), std::floor(*std::min_element(ys, ys + 4)),
          std::ceil(*std::max_element(xs, xs + 4)), std::ceil(*std::max_element(ys, ys + 4))};
}

// Clips to a rectangle of device pixels.
inline void clipToDevice(cairo_t* cr, double x0, double y0, double x1, double y1) {
  cairo_matrix_t matrix;
  cairo_get_matrix(cr, &matrix);
  cairo_identity_matrix(cr);
  cairo_new_path(cr);
  cairo_rectangle(cr, x0, y0, x1 - x0, y1 - y0);
  cairo_set_matrix(cr, &matrix);
  cairo_clip(cr);
}

// Cuts the clip at the right and bottom edges of the device pixels that
// `r` touches. A group pushed for a drawing inside `r` then ends there
// rather than at the clip's far edges, for less memory to clear and blend.
// It still starts where the clip does, so every position drawn into it
// goes through the same arithmetic and lands on the same pixels.
inline void clipFarEdgesTo(cairo_t* cr, const platform::Rect& r) {
  constexpr double far = 1 << 20;
  const DeviceBox box = deviceBoxOf(cr, r);
  clipToDevice(cr, -far, -far, box.x1, box.y1);
}

// Whether a drawing inside `r` (a point or two of its edges' pixels
// aside) would be clipped away whole, as in a drawing of part of the stage.
inline bool outsideClip(cairo_t* cr, const platform::Rect& r) {
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  return r.insetBy(-2, -2).intersection({{x0, y0}, {x1 - x0, y1 - y0}}).isEmpty();
}

// The same where a device pixel may span more than a point, as in a
// picture painted small: two device pixels around `r` must be clipped too.
inline bool outsideClipByPixels(cairo_t* cr, const platform::Rect& r) {
  double dx = 1, dy = 1;
  cairo_device_to_user_distance(cr, &dx, &dy);
  const double margin = std::max(std::abs(dx), std::abs(dy));
  return outsideClip(cr, margin > 1 ? r.insetBy(-2 * margin, -2 * margin) : r);
}

// Paints what `paint` draws at one opacity, as one layer. Opaque, the
// layer would composite to what drawing straight gives, so none is made.
template <typename Paint>
void withOpacity(cairo_t* cr, double opacity, Paint&& paint) {
  if (opacity <= 0) return;
  cairo_save(cr);
  if (opacity >= 1) {
    paint();
    cairo_restore(cr);
    return;
  }
  cairo_push_group(cr);
  paint();
  cairo_pop_group_to_source(cr);
  cairo_paint_with_alpha(cr, std::min(opacity, 1.0));
  cairo_restore(cr);
}

// The same for a drawing that stays inside `bounds`.
template <typename Paint>
void withOpacity(cairo_t* cr, double opacity, const platform::Rect& bounds, Paint&& paint) {
  if (opacity <= 0) return;
  cairo_save(cr);
  clipFarEdgesTo(cr, bounds);
  withOpacity(cr, opacity, paint);
  cairo_restore(cr);
}

// The same in a layer only as large as the device pixels `bounds`
// touches, wherever it lies in the clip. A scaled picture drawn into it
// filters from other positions than in a layer that starts at the clip's
// corner: a pixel here and there comes out a step or two of 255 apart.
template <typename Paint>
void withOpacityInPixels(cairo_t* cr, double opacity, const platform::Rect& bounds, Paint&& paint) {
  if (opacity <= 0) return;
  if (outsideClip(cr, bounds)) return cairo_new_path(cr);
  cairo_save(cr);
  const DeviceBox box = deviceBoxOf(cr, bounds);
  clipToDevice(cr, box.x0, box.y0, box.x1, box.y1);
  withOpacity(cr, opacity, paint);
  cairo_restore(cr);
}

// Paints items 0 to count - 1 in order, each at its opacity and inside
// its bounds, a run of items with equal opacity in one layer as large as
// their bounds: for items that share no pixel, the same result as a layer
// each, for fewer layers to clear and blend.
template <typename Opacity, typename Bounds, typename Paint>
void withOpacityRuns(cairo_t* cr, size_t count, Opacity&& opacityOf, Bounds&& boundsOf, Paint&& paint) {
  for (size_t first = 0; first < count;) {
    const double opacity = opacityOf(first);
    size_t end = first + 1;
    platform::Rect bounds = boundsOf(first);
    while (end < count && opacityOf(end) == opacity) bounds = bounds.unionWith(boundsOf(end++));
    withOpacity(cr, opacity, bounds, [&] {
      for (size_t i = first; i < end; ++i) paint(i);
    });
    first = end;
  }
}

// Whether the clip lies inside the rounded rectangle `r`, two points
// (its edge's blended pixels) from its edge: a drawing only along that
// edge, or under a shape that fills it opaque, then shows nothing.
inline bool clipInside(cairo_t* cr, const platform::Rect& r, double radius) {
  constexpr double margin = 2;
  const platform::Rect q = r.insetBy(margin, margin);
  const double rounding = std::max(0.0, radius - margin);
  if (q.size.width <= 2 * rounding || q.size.height <= 2 * rounding) return false;
  double x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  cairo_clip_extents(cr, &x0, &y0, &x1, &y1);
  // The rounded rectangle is convex: its corners tell.
  for (const platform::Point p : {platform::Point{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}) {
    if (p.x < q.minX() || p.x > q.maxX() || p.y < q.minY() || p.y > q.maxY()) return false;
    const double cx = std::clamp(p.x, q.minX() + rounding, q.maxX() - rounding);
    const double cy = std::clamp(p.y, q.minY() + rounding, q.maxY() - rounding);
    if (std::hypot(p.x - cx, p.y - cy) > rounding) return false;
  }
  return true;
}

// Where a shape draws with the shadow `shadow` gives it.
inline platform::Rect shadowedBounds(const platform::Rect& shape, double blur, platform::Point offset) {
  return shape.unionWith(shape.offsetBy(offset.x, offset.y).insetBy(-blur / 2 - 1, -blur / 2 - 1));
}

// Where a pointer draws, its outline included.
inline platform::Rect pointerBounds(const WelcomeDemo::PointerPlacement& placement) {
  return placement.frame.insetBy(-2, -2);
}

// Strokes a rounded rectangle inside its edge.
inline void strokeInside(cairo_t* cr, const platform::Rect& r, double radius, double width, WelcomeDemo::Color color) {
  if (clipInside(cr, r.insetBy(width, width), std::max(0.0, radius - width))) return;
  cairo_new_path(cr);
  cairo_set_source_rgba(cr, color.red, color.green, color.blue, color.alpha);
  cairo_set_line_width(cr, width);
  // Clipped away whole, the stroke is left out; the context is left as
  // after it.
  if (outsideClip(cr, r)) return;
  platform::GraphicsContext::addRoundedRect(cr, r.insetBy(width / 2, width / 2), std::max(0.0, radius - width / 2));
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
