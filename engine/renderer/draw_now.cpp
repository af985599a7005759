/*
 * Draws frames under draw_mutex and forwards the renderer's other GPU hooks to the frame draw or
 * the display link.
 */
#include "engine/renderer/draw_now.h"

namespace plinket::renderer {

Result<void> renderer_draw_now(RendererGpu& gpu, Renderer& renderer, bool synchronous) {
  futex_mutex_lock(&renderer.draw_mutex);
  Result<DrawResult> drawn = renderer_draw_frame(gpu.draw, renderer, synchronous);
  // A synchronous draw has already completed its own frame inside renderer_draw_frame.
  if (drawn && !synchronous) frame_draw_complete_in_flight(gpu.draw, renderer);
  futex_mutex_unlock(&renderer.draw_mutex);
  if (!drawn) return fail(drawn.error());
  // The null draw handle means this call can stop an existing link but not create one.
  if (drawn->skipped) display_link_sync(gpu.link, renderer, std::nullopt, nullptr);
  return {};
}

void renderer_gpu_release_frame_resources(RendererGpu& gpu, Renderer& renderer) {
  frame_draw_release_frame_resources(gpu.draw, renderer);
}

void renderer_gpu_display_link_sync(RendererGpu& gpu, Renderer& renderer) {
  display_link_sync(gpu.link, renderer, std::nullopt, renderer.draw_now);
}

void renderer_gpu_deinit(RendererGpu& gpu) {
  display_link_destroy(gpu.link);
  frame_draw_deinit(gpu.draw);
}

}  // namespace plinket::renderer
