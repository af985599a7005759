/*
 * Builds one host action per call and hands it to surface_perform_action. Leaving a link combines
 * two of them, shape and empty URL, and then wakes the renderer.
 */
#include "engine/runtime/surface_mouse_actions.h"

#include "engine/runtime/surface.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

void surface_mouse_show(Surface& surface) {
  // The flag makes repeated calls cheap: the host hears of the change once per hiding.
  if (!surface.mouse.hidden) return;
  surface.mouse.hidden = false;
  Action action(PLINKET_ACTION_MOUSE_VISIBILITY);
  action.plain.mouse_visibility = 0;
  surface_perform_action(surface, action);
}

void surface_mouse_set_shape(Surface& surface, terminal::MouseShape shape) {
  Action action(PLINKET_ACTION_MOUSE_SHAPE);
  // The cast needs both enumerations to number the shapes alike.
  action.plain.mouse_shape = static_cast<plinket_action_mouse_shape_e>(shape);
  surface_perform_action(surface, action);
}

void surface_mouse_over_link(Surface& surface, std::string_view url) {
  Action action(PLINKET_ACTION_MOUSE_OVER_LINK);
  // Only pointer and length are stored, so the text must outlive the call below.
  action.plain.mouse_over_link = plinket_action_bytes_s{url.data(), url.size()};
  surface_perform_action(surface, action);
}

void surface_mouse_leave_link(Surface& surface) {
  surface_mouse_set_shape(surface, surface.terminal->mouse_shape);
  surface_mouse_over_link(surface, {});
  surface_wake_renderer(surface);
}

}  // namespace plinket::runtime
