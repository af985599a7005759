/*
 * Paints a settings card as a translucent rounded fill and a matching border. Both go through one
 * path helper, and each saves and restores the cairo state, so colour and line width do not leak
 * to the caller.
 */
#include "OrvaneApp/SettingsCard.h"

#include <cairo.h>

#include <algorithm>
#include <numbers>

namespace orvane {
namespace {

// Circular corners stand in for the continuous ones, which cairo lacks.
void roundedRect(cairo_t* cr, const platform::Rect& r, double radius) {
  const double x = r.minX(), y = r.minY(), w = r.size.width, h = r.size.height;
  // A radius over half the shorter side would make the arcs overlap.
  radius = std::clamp(radius, 0.0, std::min(w, h) / 2);
  constexpr double pi = std::numbers::pi;
  cairo_new_sub_path(cr);
  // The arcs run clockwise from the top right corner; cairo joins each to the one before with a
  // straight line, which forms the sides.
  cairo_arc(cr, x + w - radius, y + radius, radius, -pi / 2, 0);
  cairo_arc(cr, x + w - radius, y + h - radius, radius, 0, pi / 2);
  cairo_arc(cr, x + radius, y + h - radius, radius, pi / 2, pi);
  cairo_arc(cr, x + radius, y + radius, radius, pi, 3 * pi / 2);
  cairo_close_path(cr);
}

}  // namespace

void SettingsCard::drawBackground(cairo_t* cr, const platform::Rect& frame, Colour c) {
  cairo_save(cr);
  roundedRect(cr, frame, cornerRadius);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, fillOpacity);
  cairo_fill(cr);
  cairo_restore(cr);
}

void SettingsCard::drawBorder(cairo_t* cr, const platform::Rect& frame, Colour c) {
  // A stroke is centred on its path. Moving the path in by half the width, and shrinking the
  // radius as much, puts the outer edge on the frame and keeps its curve in line with the fill.
  const double half = borderWidth / 2;
  const platform::Rect inner{
      {frame.minX() + half, frame.minY() + half},
      {std::max(0.0, frame.size.width - borderWidth), std::max(0.0, frame.size.height - borderWidth)}};
  cairo_save(cr);
  roundedRect(cr, inner, cornerRadius - half);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, borderOpacity);
  cairo_set_line_width(cr, borderWidth);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace orvane
