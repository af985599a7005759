/*
 * Tells whether a frame has exactly the layer's size in whole pixels, which is its size times its
 * scale with the fraction dropped: 100.3 at scale 2 needs 200.
 */
#include "engine/renderer/metal_present.h"

#include <cstdint>

namespace plinket::renderer {

bool layer_frame_fits(const LayerGeometry& layer, const orvane::iosurface::Frame* frame) {
  const double width = layer.width * layer.scale;
  const double height = layer.height * layer.scale;
  // Converting a double outside the uint32_t range is undefined, so such sizes are refused first;
  // the negated form also catches NaN, which fails every comparison.
  if (!(width >= 0 && height >= 0 && width < 4294967296.0 && height < 4294967296.0)) return false;
  return static_cast<uint32_t>(width) == orvane::iosurface::frame_width(frame) &&
         static_cast<uint32_t>(height) == orvane::iosurface::frame_height(frame);
}

}  // namespace plinket::renderer
