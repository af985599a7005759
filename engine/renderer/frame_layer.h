// The layer a surface's finished frames are shown in: it holds the frame the
// view shows now (one reference) and tells the view when that changes. The
// view takes its own reference to what it shows, so a frame it still holds
// is never drawn over by the renderer.
#pragma once

#include <cstdint>
#include <mutex>

#include "engine/renderer/metal_present.h"
#include "platform/iosurface/frame.h"

namespace plinket::renderer {

struct FrameLayer {
  std::mutex mutex;
  orvane::iosurface::Frame* contents = nullptr;  // one reference
  uint64_t presented = 0;                        // times the contents changed
  // Called after the contents changed, without the layer's mutex held.
  void (*contents_changed)(void* ctx) = nullptr;
  void* ctx = nullptr;
};

// Shows the frame at once (retained).
void frame_layer_set_contents(FrameLayer& layer, orvane::iosurface::Frame* frame);
// Shows the frame only while it still fits the view's geometry; a frame
// made for an earlier size is dropped. True when shown.
bool frame_layer_present(FrameLayer& layer, orvane::iosurface::Frame* frame, const LayerGeometry& geometry);
// The frame shown now, with a reference for the caller; null when none.
orvane::iosurface::Frame* frame_layer_copy_contents(FrameLayer& layer);
void frame_layer_deinit(FrameLayer& layer);

}  // namespace plinket::renderer
