// Drawing now: the one entry through which every frame is drawn (the
// renderer thread, the layer's display callback, the host's draw call), and
// the GPU side of a renderer as its hooks reach it: the frame draw and the
// display link.
#pragma once

#include "engine/base/error.h"
#include "engine/renderer/display_link.h"
#include "engine/renderer/frame_draw.h"
#include "engine/renderer/renderer.h"

namespace plinket::renderer {

struct RendererGpu {
  FrameDraw draw;
  DisplayLinkSlot link;
};

// Under draw_mutex: one frame (asynchronous frames completed before the
// mutex is released); after a skipped frame the display link is told, so a
// link with nothing to do stops.
Result<void> renderer_draw_now(RendererGpu& gpu, Renderer& renderer, bool synchronous);

// With draw_mutex held.
void renderer_gpu_release_frame_resources(RendererGpu& gpu, Renderer& renderer);
// From the renderer thread: the link follows the renderer's state.
void renderer_gpu_display_link_sync(RendererGpu& gpu, Renderer& renderer);
// After the renderer thread ended.
void renderer_gpu_deinit(RendererGpu& gpu);

}  // namespace plinket::renderer
