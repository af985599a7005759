#include "OrvaneApp/ui/JobProgressView.h"

#include <algorithm>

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
    platform::Rect bar{{0, 0}, {bounds().size.width * std::min(fraction_, 1.0), bounds().size.height}};
    out.push_back({bar, cornerRadius, color_});
  }
  return out;
}

// The view tree has no painter of its own yet: drawing records the shapes
// for the backend that paints them.
void JobProgressView::draw(const platform::Rect&) { lastDrawn_ = fills(); }

}  // namespace orvane
