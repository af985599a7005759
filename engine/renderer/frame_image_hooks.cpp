/*
 * Adapts the image functions to the renderer's hook table. In a frame update the animation step
 * comes first, so that a frame change it makes in the storage is seen by the sync after it. The
 * sync then rebuilds the renderer's image state under draw_mutex, and the release hook frees that
 * state at thread exit.
 */
#include "engine/renderer/frame_image_hooks.h"

#include "engine/renderer/background_image.h"
#include "engine/renderer/image_animation.h"
#include "engine/renderer/renderer.h"
#include "engine/terminal/screen/screen.h"
#include "platform/metal/device.h"

namespace plinket::renderer {

namespace {

void animate_hook(void*, Renderer& renderer, terminal::Terminal& terminal) {
  frame_images_animate(renderer, terminal);
}

void sync_hook(void*, Renderer& renderer, terminal::Terminal& terminal) {
  frame_images_sync_locked(renderer, terminal);
}

Result<void> background_hook(void*, Renderer& renderer) { return background_image_prepare(renderer); }

// With draw_mutex held at thread exit.
void release_hook(void*, Renderer& renderer) {
  FrameImages& images = renderer.images;
  if (images.device == nullptr) {
    frame_images_deinit(images, renderer.allocator, false);
    return;
  }
  orvane::metal::DrawingScope scope(images.device->device);
  // Textures are freed only if the scope reports that it is current; otherwise just the memory
  // goes.
  frame_images_deinit(images, renderer.allocator, scope.current());
}

}  // namespace

void frame_image_hooks_install(RendererHooks& hooks) {
  hooks.images_animate = animate_hook;
  hooks.images_sync = sync_hook;
  hooks.background_image_prepare = background_hook;
  hooks.release_images = release_hook;
}

void frame_images_animate(Renderer& renderer, terminal::Terminal& terminal) {
  terminal::KittyImageStorage& storage = terminal.active->images;
  if (storage.images.count == 0) {
    // A deadline must not outlive the last image. The clock start is kept, so time never restarts
    // for images that come later.
    renderer.animation_deadline.reset();
    return;
  }
  int64_t now_ns = renderer_uptime_ns();
  if (!renderer.animation_clock_start) renderer.animation_clock_start = now_ns;
  // Whole milliseconds since the first update that found an image: a start at 5,000,000 ns and now
  // at 17,900,000 ns give 12.
  auto now_ms = static_cast<uint64_t>((now_ns - *renderer.animation_clock_start) / 1'000'000);
  renderer.animation_deadline = image_animation_step(storage, renderer.images.idle_generation, now_ms);
}

void frame_images_sync_locked(Renderer& renderer, terminal::Terminal& terminal) {
  const terminal::KittyImageStorage& storage = terminal.active->images;
  // Asked before draw_mutex is taken, so an unchanged frame does not wait for a draw.
  if (!frame_images_sync_needed(renderer.images, renderer.render_state, storage)) return;
  renderer_with_draw_mutex(renderer, [&] {
    frame_images_sync(renderer.images, renderer.allocator, renderer.render_state, storage);
    renderer.marks.images_changed = true;
  });
}

}  // namespace plinket::renderer
