/*
 * Keeps a pane's background colour and whether it is dark, and paints the view as a rounded
 * rectangle in that colour.
 */
#include "OrvaneApp/GoToPaneFrame.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>

#include "OrvaneApp/TerminalProcessIdentity.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

GoToPaneFrame::GoToPaneFrame(const WindowColor& background) {
  // Window colours are sRGB already; only the alpha is dropped.
  background_ = WindowSettings::components(background);
  // A luminance exactly at the threshold counts as dark.
  dark_ = TerminalProcessIdentity::relativeLuminance(
              {background_.red, background_.green, background_.blue}) <= kLightAbove;
}

void GoToPaneFrame::draw(const platform::Rect&) {
  cairo_t* cr = platform::GraphicsContext::current();
  if (cr == nullptr) return;
  const platform::Rect b = bounds();
  // Half the shorter side is the limit, or opposite corners would overlap: a view 10 high gets a
  // radius of at most 5.
  const double r = std::min({kCornerRadius, b.size.width / 2, b.size.height / 2});
  const double x = b.origin.x, y = b.origin.y, w = b.size.width, h = b.size.height;
  // Starts without a current point, so no line runs in from an earlier path. Each arc is then
  // joined to the last by a straight side.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
  cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
  cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
  cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
  cairo_close_path(cr);
  cairo_set_source_rgb(cr, background_.red, background_.green, background_.blue);
  cairo_fill(cr);
}
}  // namespace orvane
