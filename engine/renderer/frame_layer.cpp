#include "engine/renderer/frame_layer.h"

namespace plinket::renderer {

namespace iosurface = orvane::iosurface;

void frame_layer_set_contents(FrameLayer& layer, iosurface::Frame* frame) {
  iosurface::Frame* old = nullptr;
  {
    std::lock_guard lock(layer.mutex);
    old = layer.contents;
    layer.contents = frame != nullptr ? iosurface::frame_retain(frame) : nullptr;
    layer.presented++;
  }
  if (old != nullptr) iosurface::frame_release(old);
  if (layer.contents_changed != nullptr) layer.contents_changed(layer.ctx);
}

bool frame_layer_present(FrameLayer& layer, iosurface::Frame* frame, const LayerGeometry& geometry) {
  if (!layer_frame_fits(geometry, frame)) return false;
  frame_layer_set_contents(layer, frame);
  return true;
}

iosurface::Frame* frame_layer_copy_contents(FrameLayer& layer) {
  std::lock_guard lock(layer.mutex);
  return layer.contents != nullptr ? iosurface::frame_retain(layer.contents) : nullptr;
}

void frame_layer_deinit(FrameLayer& layer) {
  std::lock_guard lock(layer.mutex);
  if (layer.contents != nullptr) iosurface::frame_release(layer.contents);
  layer.contents = nullptr;
}

}  // namespace plinket::renderer
