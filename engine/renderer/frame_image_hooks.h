// The renderer hooks of the image side: animation steps and the image sync
// inside the frame update, the background image on configuration changes,
// and freeing every image when the renderer thread ends.
#pragma once

#include "engine/renderer/renderer_hooks.h"

namespace plinket::renderer {

// Fills the image hooks; the others stay as they are.
void frame_image_hooks_install(RendererHooks& hooks);

// Under the terminal mutex, before the render state is refreshed.
void frame_images_animate(Renderer& renderer, terminal::Terminal& terminal);

// Under the terminal mutex, after the render state is refreshed; takes
// draw_mutex when the images need a sync.
void frame_images_sync_locked(Renderer& renderer, terminal::Terminal& terminal);

}  // namespace plinket::renderer
