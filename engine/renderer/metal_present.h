// Showing a finished frame: a frame is shown only while it still has the
// size of the view it was drawn for; one completed after the view was
// resized is stale and dropped.
#pragma once

#include "platform/iosurface/frame.h"

namespace plinket::renderer {

// The view's bounds in points and its content scale.
struct LayerGeometry {
  double width = 0;
  double height = 0;
  double scale = 1;
};

// Bounds x scale, each truncated to an integer, equal the frame's size.
bool layer_frame_fits(const LayerGeometry& layer, const orvane::iosurface::Frame* frame);

}  // namespace plinket::renderer
