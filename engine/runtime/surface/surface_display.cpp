// The display that shows the surface's view, for the renderer's display
// link. Setting the same display twice sends two messages.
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
