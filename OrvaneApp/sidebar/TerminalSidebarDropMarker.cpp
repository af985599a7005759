/*
 * Draws the drop marker as one rounded rectangle in two looks, which drawing() computes from the
 * bounds and draw() paints with cairo.
 */
#include "OrvaneApp/sidebar/TerminalSidebarDropMarker.h"

#include <cairo.h>

#include <numbers>

#include "platform/appkit/GraphicsContext.h"

namespace orvane {

TerminalSidebarDropMarker::Drawing TerminalSidebarDropMarker::drawing() const {
  // The inset of 0.5 keeps the 1-point outline, which straddles its path, inside the bounds.
  return Drawing{bounds().insetBy(0.5, 0.5), isHeader ? 6.0 : 1.0, isHeader ? 0.15 : 1.0, isHeader};
}

void TerminalSidebarDropMarker::draw(const platform::Rect& /*dirtyRect*/) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const Drawing d = drawing();
  const platform::Rect& r = d.path;
  // Keeps the corners from overlapping: a marker 2 points high has a path 1 point high, so its
  // radius of 1 becomes 0.5.
  const double radius = std::min({d.radius, r.size.width / 2, r.size.height / 2});
  constexpr double quarter = std::numbers::pi / 2;
  cairo_new_sub_path(cr);
  cairo_arc(cr, r.maxX() - radius, r.minY() + radius, radius, -quarter, 0);
  cairo_arc(cr, r.maxX() - radius, r.maxY() - radius, radius, 0, quarter);
  cairo_arc(cr, r.minX() + radius, r.maxY() - radius, radius, quarter, 2 * quarter);
  cairo_arc(cr, r.minX() + radius, r.minY() + radius, radius, 2 * quarter, 3 * quarter);
  cairo_close_path(cr);
  cairo_set_source_rgba(cr, accent[0], accent[1], accent[2], d.fillAlpha);
  if (!d.stroked) {
    cairo_fill(cr);
    return;
  }
  // Keeps the path, which a plain fill would clear before the stroke.
  cairo_fill_preserve(cr);
  cairo_set_source_rgba(cr, accent[0], accent[1], accent[2], 1);
  cairo_set_line_width(cr, 1);
  cairo_stroke(cr);
}

}  // namespace orvane
