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

// Under the layer's mutex: the host's layer dropped the last frame handed
// to it.
bool dropped_locked(const FrameLayer& layer) {
  return layer.handed != 0 && layer.handoff->dropped.load(std::memory_order_acquire) == layer.handed;
}

// On the main thread: the view may have been resized, or gone, since the
// frame was drawn. A frame it drops is told to the renderer, which hands it
// over again the next time it draws: by then the view has asked for a
// frame at its new size.
void present_on_main(FrameLayer& layer, iosurface::Frame* frame) {
  uint64_t handed = 0;
  {
    std::lock_guard lock(layer.mutex);
    handed = ++layer.handed;
  }
  DispatchQueue::main().async([host = std::weak_ptr(layer.host), handoff = layer.handoff, handed,
                               frame = iosurface::frame_retain(frame), signpost_id = layer.signpost_id] {
    if (std::shared_ptr<Layer> shown = host.lock()) {
      const LayerGeometry geometry{shown->frame.size.width, shown->frame.size.height, shown->contentsScale};
      if (layer_frame_fits(geometry, frame)) {
        const bool changed = shown->contents() != frame;
        // Before the window's pass that the new contents ask for.
        macos::os_signpost_emit(macos::Signpost::layer_contents, signpost_id, changed);
        shown->setContents(frame);
      } else {
        handoff->dropped.store(handed, std::memory_order_release);
      }
    }
    iosurface::frame_release(frame);
  });
}

}  // namespace

void frame_layer_set_contents(FrameLayer& layer, iosurface::Frame* frame) {
  keep(layer, frame);
  if (!layer.host) return;
  {
    // Shown whatever the layer's size: no earlier frame waits to be shown.
    std::lock_guard lock(layer.mutex);
    ++layer.handed;
  }
  layer.host->setContents(frame);
}

bool frame_layer_present(FrameLayer& layer, iosurface::Frame* frame, const LayerGeometry& geometry) {
  if (!layer_frame_fits(geometry, frame)) return false;
  const bool changed = keep(layer, frame);
  macos::os_signpost_emit(macos::Signpost::frame_drawn, layer.signpost_id, changed);
  if (!layer.host) return true;
  bool dropped = false;
  if (!changed) {
    std::lock_guard lock(layer.mutex);
    dropped = dropped_locked(layer);
  }
  // A frame the host shows is never drawn over: one handed over already
  // needs nothing of the main thread, unless the host dropped it.
  if (changed || dropped) present_on_main(layer, frame);
  return true;
}

void frame_layer_offer_dropped(FrameLayer& layer, const LayerGeometry& geometry) {
  if (!layer.host) return;
  iosurface::Frame* frame = nullptr;
  {
    std::lock_guard lock(layer.mutex);
    if (!dropped_locked(layer) || layer.contents == nullptr || !layer_frame_fits(geometry, layer.contents)) return;
    frame = iosurface::frame_retain(layer.contents);
  }
  present_on_main(layer, frame);
  iosurface::frame_release(frame);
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
