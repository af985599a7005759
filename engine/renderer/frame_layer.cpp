#include "engine/renderer/frame_layer.h"

#include "pkg/macos/os_signpost.h"
#include "platform/dispatch/DispatchQueue.h"
#include "platform/quartzcore/Layer.h"

namespace plinket::renderer {

namespace iosurface = orvane::iosurface;
using orvane::platform::DispatchQueue;
using orvane::platform::Layer;

namespace {

// True when the frame is another than the one kept before.
bool keep(FrameLayer& layer, iosurface::Frame* frame) {
  iosurface::Frame* old = nullptr;
  {
    std::lock_guard lock(layer.mutex);
    old = layer.contents;
    layer.contents = frame != nullptr ? iosurface::frame_retain(frame) : nullptr;
    layer.presented++;
  }
  if (old != nullptr) iosurface::frame_release(old);
  return old != frame;
}

// On the main thread: the view may have been resized, or gone, since the
// frame was drawn.
void present_on_main(std::weak_ptr<Layer> host, iosurface::Frame* frame, const void* signpost_id) {
  DispatchQueue::main().async([host = std::move(host), frame, signpost_id] {
    if (std::shared_ptr<Layer> layer = host.lock()) {
      const LayerGeometry geometry{layer->frame.size.width, layer->frame.size.height, layer->contentsScale};
      if (layer_frame_fits(geometry, frame)) {
        const bool changed = layer->contents() != frame;
        // Before the window's pass that the new contents ask for.
        macos::os_signpost_emit(macos::Signpost::layer_contents, signpost_id, changed);
        layer->setContents(frame);
      }
    }
    iosurface::frame_release(frame);
  });
}

}  // namespace

void frame_layer_set_contents(FrameLayer& layer, iosurface::Frame* frame) {
  keep(layer, frame);
  if (layer.host) layer.host->setContents(frame);
}

bool frame_layer_present(FrameLayer& layer, iosurface::Frame* frame, const LayerGeometry& geometry) {
  if (!layer_frame_fits(geometry, frame)) return false;
  const bool changed = keep(layer, frame);
  macos::os_signpost_emit(macos::Signpost::frame_drawn, layer.signpost_id, changed);
  // The host was handed this frame already, and a frame it may hold is
  // never drawn over: nothing for the main thread to do.
  if (changed && layer.host) present_on_main(layer.host, iosurface::frame_retain(frame), layer.signpost_id);
  return true;
}

bool frame_layer_holds(FrameLayer& layer, const iosurface::Frame* frame) {
  std::lock_guard lock(layer.mutex);
  return layer.contents == frame;
}

iosurface::Frame* frame_layer_copy_contents(FrameLayer& layer) {
  std::lock_guard lock(layer.mutex);
  return layer.contents != nullptr ? iosurface::frame_retain(layer.contents) : nullptr;
}

void frame_layer_deinit(FrameLayer& layer) {
  {
    std::lock_guard lock(layer.mutex);
    if (layer.contents != nullptr) iosurface::frame_release(layer.contents);
    layer.contents = nullptr;
  }
  layer.host.reset();
}

}  // namespace plinket::renderer
