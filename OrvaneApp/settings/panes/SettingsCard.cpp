/*
 * Paints a settings card's rounded panel and hairline border on a cairo context, as two separate
 * calls so that content can be drawn between them. Each call saves and restores the graphics
 * state, so the caller's colour and line width survive.
 */
#include "OrvaneApp/settings/panes/SettingsCard.h"

#include <cairo.h>

#include <algorithm>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {
namespace {

// Circular corners stand in for the continuous ones, which cairo lacks.
void roundedRect(cairo_t* cr, const platform::Rect& r, double radius) {
  platform::GraphicsContext::addRoundedRect(cr, r, radius);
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
  const double half = borderWidth / 2;
  // cairo centres a stroke on its path, so the path moves in by half the width: a frame from x 10
  // to 90 gives a path from 10.5 to 89.5 and ink from 10 to 90. A frame smaller than the border
  // gets size 0, not a negative one.
  const platform::Rect inner{
      {frame.minX() + half, frame.minY() + half},
      {std::max(0.0, frame.size.width - borderWidth), std::max(0.0, frame.size.height - borderWidth)}};
  cairo_save(cr);
  // The radius shrinks with the path, 12 to 11.5, so that the stroke's outer edge follows the
  // panel's corner.
  roundedRect(cr, inner, cornerRadius - half);
  cairo_set_source_rgba(cr, c.red, c.green, c.blue, borderOpacity);
  cairo_set_line_width(cr, borderWidth);
  cairo_stroke(cr);
  cairo_restore(cr);
}

}  // namespace orvane
