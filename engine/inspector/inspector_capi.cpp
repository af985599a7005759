// The inspector's C interface: creation and release, and the view's size,
// scale and input, queued into the inspector's own UI context for its next
// frame. Input first asks the host for that frame.
#include "engine/inspector/inspector_key_map.h"
#include "engine/inspector/inspector_render.h"
#include "engine/inspector/inspector_surface.h"
#include "engine/plinket.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/surface.h"
#include "pkg/dcimgui/dcimgui.h"

namespace plinket::inspector {

namespace {

// Scales precise deltas down to wheel steps: a delta of 25 scrolls by 2.5.
constexpr double kPreciseScrollFactor = 0.1;

InspectorHandle& handle_from(plinket_inspector_t inspector) { return *static_cast<InspectorHandle*>(inspector); }

// Redraw request, then the inspector's context made current.
ImGuiIO& input_io(InspectorHandle& handle) {
  // The result is dropped, so the input is queued even if the host does not take the request.
  runtime::Surface& surface = *handle.surface;
  (void)runtime::runtime_perform_simple(*surface.app, runtime::ActionTarget{&surface},
                                        PLINKET_ACTION_RENDER_INSPECTOR);
  // Done after the request and right before GetIO, which returns the state of whichever context is
  // current, so the events land in this inspector's.
  inspector_handle_make_current(handle);
  return ImGui::GetIO();
}

}  // namespace

}  // namespace plinket::inspector

using namespace plinket::inspector;
using plinket::runtime::surface_from_handle;

extern "C" plinket_inspector_t plinket_surface_inspector(plinket_surface_t surface) {
  return inspector_surface_get(*surface_from_handle(surface));
}

extern "C" void plinket_inspector_free(plinket_surface_t surface) { inspector_destroy(*surface_from_handle(surface)); }

// The scale is also kept on the handle, where plinket_inspector_mouse_pos uses it.
extern "C" void plinket_inspector_set_content_scale(plinket_inspector_t inspector, double scale) {
  InspectorHandle& handle = handle_from(inspector);
  inspector_handle_make_current(handle);
  handle.content_scale = scale;
  // Scales a fresh style, not the current one: ScaleAllSizes multiplies in place, so setting 2
  // twice would otherwise give 4. Other changes made to the current style are lost with it.
  ImGuiStyle style;
  ImGuiStyle_ImGuiStyle(&style);
  style.ScaleAllSizes(float(scale));
  ImGui::GetStyle() = style;
}

extern "C" void plinket_inspector_set_size(plinket_inspector_t inspector, uint32_t width, uint32_t height) {
  inspector_handle_make_current(handle_from(inspector));
  // Taken as given, without content_scale, unlike pointer positions.
  ImGui::GetIO().DisplaySize = ImVec2(float(width), float(height));
}

extern "C" void plinket_inspector_set_focus(plinket_inspector_t inspector, bool focused) {
  input_io(handle_from(inspector)).AddFocusEvent(focused);
}

extern "C" void plinket_inspector_text(plinket_inspector_t inspector, const char* text) {
  dcimgui::add_text_event(input_io(handle_from(inspector)), text);
}

extern "C" void plinket_inspector_key(plinket_inspector_t inspector, uint32_t action, uint32_t key, uint32_t mods) {
  ImGuiIO& io = input_io(handle_from(inspector));
  // The modifiers go in before the key, so that a shortcut sees them as they are at this event.
  // They are sent with each key event, also when the key itself has no UI counterpart, and the
  // left-hand key stands for either side.
  dcimgui::add_key_event(io, dcimgui::Key::LeftShift, (mods & PLINKET_INPUT_MODS_SHIFT) != 0);
  dcimgui::add_key_event(io, dcimgui::Key::LeftCtrl, (mods & PLINKET_INPUT_MODS_CTRL) != 0);
  dcimgui::add_key_event(io, dcimgui::Key::LeftAlt, (mods & PLINKET_INPUT_MODS_ALT) != 0);
  dcimgui::add_key_event(io, dcimgui::Key::LeftSuper, (mods & PLINKET_INPUT_MODS_SUPER) != 0);
  if (std::optional<dcimgui::Key> ui = inspector_ui_key(plinket::input::Key(key))) {
    // An action other than press or repeat counts as a release.
    dcimgui::add_key_event(io, *ui, action == PLINKET_INPUT_ACTION_PRESS || action == PLINKET_INPUT_ACTION_REPEAT);
  }
}

// A query, so it asks for no redraw. True while a text field wants input or a popup is open,
// whatever the popup's id; WantTextInput reflects the last frame begun, not events still queued.
extern "C" bool zindle_inspector_takes_escape(plinket_inspector_t inspector) {
  inspector_handle_make_current(handle_from(inspector));
  return ImGui::GetIO().WantTextInput || ImGui::IsPopupOpen("", ImGuiPopupFlags_AnyPopupId);
}

extern "C" void plinket_inspector_mouse_scroll(plinket_inspector_t inspector, double dx, double dy,
                                               plinket_input_scroll_mods_t scroll_mods) {
  ImGuiIO& io = input_io(handle_from(inspector));
  // Bit 0 marks a precise scroll; the other bits are ignored here.
  const double factor = (scroll_mods & 1) != 0 ? kPreciseScrollFactor : 1.0;
  dcimgui::add_mouse_wheel_event(io, float(dx * factor), float(dy * factor));
}

extern "C" void plinket_inspector_mouse_pos(plinket_inspector_t inspector, double x, double y) {
  InspectorHandle& handle = handle_from(inspector);
  ImGuiIO& io = input_io(handle);
  // The host's position is unscaled: at a scale of 2, x = 100 reaches the UI as 200.
  dcimgui::add_mouse_pos_event(io, float(x * handle.content_scale), float(y * handle.content_scale));
}

extern "C" void plinket_inspector_mouse_button(plinket_inspector_t inspector, plinket_input_mouse_state_e state,
                                               plinket_input_mouse_button_e button, plinket_input_mods_e) {
  ImGuiIO& io = input_io(handle_from(inspector));
  // Other buttons are dropped, though input_io has already asked for a redraw by then.
  if (button < PLINKET_MOUSE_LEFT || button > PLINKET_MOUSE_MIDDLE) return;
  // The UI numbers its buttons from 0, one below the host's values. A state other than press is a
  // release.
  dcimgui::add_mouse_button_event(io, int(button) - 1, state == PLINKET_MOUSE_PRESS);
}

extern "C" bool plinket_inspector_metal_init(plinket_inspector_t inspector) {
  return inspector_backend_init(handle_from(inspector));
}

// `target` must point to a live orvane::metal::Texture, as the cast cannot check it.
extern "C" void plinket_inspector_metal_render(plinket_inspector_t inspector, void* target) {
  inspector_backend_render(handle_from(inspector), *static_cast<orvane::metal::Texture*>(target));
}

extern "C" void plinket_inspector_metal_shutdown(plinket_inspector_t inspector) {
  inspector_backend_shutdown(handle_from(inspector));
}
