// The display that shows the surface's view, for the renderer's display
// link (setting the same display twice sends two messages), and drawing a
// frame at the host's request.
#include "engine/base/log.h"
#include "engine/renderer/renderer.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"

using namespace plinket;
using namespace plinket::runtime;

extern "C" void plinket_surface_set_display_id(plinket_surface_t handle, uint32_t display_id) {
  Surface& surface = *surface_from_handle(handle);
  RendererMessage message;
  message.tag = RendererMessageTag::macos_display_id;
  message.value = display_id;
  renderer_mailbox_push(surface.renderer_mailbox, message, kPushForever);
  surface_wake_renderer(surface);
}

extern "C" void plinket_surface_draw(plinket_surface_t handle) {
  Surface& surface = *surface_from_handle(handle);
  renderer::Renderer* renderer = surface.renderer;
  if (renderer == nullptr || renderer->hooks.draw_now == nullptr) return;
  if (Result<void> drawn = renderer->hooks.draw_now(renderer->hooks.ctx, *renderer, true); !drawn) {
    log_error("embedded_window", "error in draw err={}", drawn.error());
  }
}
