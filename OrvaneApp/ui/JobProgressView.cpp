/*
 * Works out the track and bar as a list of fills, then paints that list in order, so the bar lies
 * over the track. Both setters only store a value and ask for a repaint.
 */
#include "OrvaneApp/ui/JobProgressView.h"

#include <cairo.h>

#include <algorithm>

#include "OrvaneApp/ui/SidebarColor.h"
#include "platform/appkit/GraphicsContext.h"

namespace orvane {

void JobProgressView::setFraction(double fraction) {
  fraction_ = fraction;
  setNeedsDisplay();
}

void JobProgressView::setColor(Color color) {
  color_ = color;
  setNeedsDisplay();
}

std::vector<JobProgressView::Fill> JobProgressView::fills() const {
  Color track = color_;
  track.alpha = trackAlpha;
  std::vector<Fill> out = {{bounds(), cornerRadius, track}};
  // A NaN fails the comparison and draws the track alone.
  if (fraction_ > 0) {
    // Capped at the full width: 40 wide, 0.5 gives 20 and 3 gives 40.
    platform::Rect bar{{0, 0}, {bounds().size.width * std::min(fraction_, 1.0), bounds().size.height}};
    out.push_back({bar, cornerRadius, color_});
  }
  return out;
}

void JobProgressView::draw(const platform::Rect&) {
  // Recorded before the context check, so lastDrawn() is updated even when nothing can be painted.
  lastDrawn_ = fills();
  cairo_t* cr = platform::GraphicsContext::current();
  if (!cr) return;
  for (const Fill& fill : lastDrawn_) {
    sidebarRoundedPath(cr, fill.rect, fill.radius);
    cairo_set_source_rgba(cr, fill.color.red, fill.color.green, fill.color.blue, fill.color.alpha);
    cairo_fill(cr);
  }
}

}  // namespace orvane
