// What a window shows, as a flat list of steps the backend replays into a
// GTK snapshot: clips and opacity pushed and popped around each subtree,
// and for each visible view either its drawing or the frame it shows.
// Rectangles are in the widget's coordinates: top-left origin, y down.
#pragma once

#include <vector>

#include "platform/appkit/Geometry.h"

namespace orvane::platform {

class View;

struct SnapshotStep {
  enum class Kind { pushClip, pushOpacity, pop, drawing, frame };
  Kind kind = Kind::drawing;
  Rect rect;          // pushClip, drawing, frame: the view's bounds
  double opacity = 1;  // pushOpacity
  const View* view = nullptr;
  double radius = 0;  // pushClip: the corners' radius
  friend bool operator==(const SnapshotStep&, const SnapshotStep&) = default;
};

// `height` is the content view's: the flip from window coordinates.
std::vector<SnapshotStep> viewSnapshotSteps(const View& root, double height);

}  // namespace orvane::platform
