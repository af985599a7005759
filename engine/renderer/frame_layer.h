// The layer a surface's finished frames are shown in: it holds the frame the
// renderer finished last (one reference), and hands each frame on to the
// host view's layer on the main thread, where the view shows it. The view's
// layer takes its own reference to what it shows, so a frame it still holds
// is never drawn over by the renderer.
#pragma once

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

#include "engine/renderer/metal_present.h"
#include "platform/iosurface/frame.h"

namespace orvane::platform {
class Layer;
}

namespace plinket::renderer {

// What the main thread did with the frames handed to it. Its tasks hold
// this, and may run after the surface is gone.
struct FrameHandoff {
  // The hand-off whose frame the host's layer last dropped, as it no longer
  // had the frame's size; 0 for none.
  std::atomic<uint64_t> dropped{0};
};

struct FrameLayer {
  std::mutex mutex;
  orvane::iosurface::Frame* contents = nullptr;  // one reference
  uint64_t presented = 0;                        // times the contents changed
  uint64_t handed = 0;  // frames handed to the host's layer, counted
  std::shared_ptr<FrameHandoff> handoff = std::make_shared<FrameHandoff>();
  // The host view's layer; none for a surface without a view of ours. Set
  // once at surface set-up, read on the renderer thread, touched only on
  // the main thread.
  std::shared_ptr<orvane::platform::Layer> host;
  const void* signpost_id = nullptr;  // what its frames' signposts name
};

// Shows the frame at once (retained), in the host's layer too: the caller
// is the main thread (a synchronous draw).
void frame_layer_set_contents(FrameLayer& layer, orvane::iosurface::Frame* frame);
// From the renderer thread: keeps the frame when it fits the renderer's
// geometry, and hands it to the host's layer on the main thread, which
// shows it only while it still fits the view's bounds x scale there; a
// frame made for an earlier size is dropped, and handed over again when
// presented again. True when kept.
bool frame_layer_present(FrameLayer& layer, orvane::iosurface::Frame* frame, const LayerGeometry& geometry);
// From the renderer thread, with nothing new to draw: hands the kept frame
// to the host's layer again when the layer dropped it and it still fits
// the renderer's geometry. A view back at its size then shows it though
// the screen has not changed since.
void frame_layer_offer_dropped(FrameLayer& layer, const LayerGeometry& geometry);
// Whether `frame` is the one kept now.
bool frame_layer_holds(FrameLayer& layer, const orvane::iosurface::Frame* frame);
// The frame kept now, with a reference for the caller; null when none.
orvane::iosurface::Frame* frame_layer_copy_contents(FrameLayer& layer);
void frame_layer_deinit(FrameLayer& layer);

}  // namespace plinket::renderer
