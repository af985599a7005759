/*
 * Turns a change of the pointer's pressure stage into a word selection. The stage is filtered and
 * stored before any lock is taken; only a step into deep with the left button down goes on to the
 * locked half. The C entry point has no way to return an error, so it logs it.
 */
#include "engine/runtime/surface_mouse_pressure.h"

#include "engine/runtime/runtime_log.h"
#include "engine/runtime/selection_word.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

constexpr uint32_t kDeep = PLINKET_MOUSE_PRESSURE_DEEP;

Result<void> deep_press_locked(Surface& surface) {
  SurfaceMouse& mouse = surface.mouse;
  std::optional<terminal::Selection> word;
  if (surface_mouse_click_valid(mouse, *surface.terminal)) {
    word = selection_word_at(*mouse.left_click_pin, surface.config->selection_word_chars.span());
    // The word is read from the press pin first, because this call ends the click that the pin
    // belongs to.
    surface_mouse_reset_click(mouse, *surface.terminal, true);
  }
  surface_mouse_stop_selection_scroll(surface);
  // With no valid click or no word at the pin, the auto-scroll has still been stopped, but the
  // selection stays as it was and no redraw is asked for.
  if (!word) return {};
  if (auto set = surface_set_selection(surface, *word); !set) return set;
  surface_wake_renderer(surface);
  return {};
}

}  // namespace

// The pressure value itself is not used.
Result<void> surface_mouse_pressure(Surface& surface, uint32_t stage) {
  // A repeat of the stored stage stops here, so a deep press that is held selects once; the stage
  // must leave deep and come back to select again.
  if (stage > kDeep || stage == surface.mouse.pressure_stage) return {};
  surface.mouse.pressure_stage = stage;
  if (stage != kDeep || !surface.mouse.buttons_pressed[PLINKET_MOUSE_LEFT]) return {};
  futex_mutex_lock(&surface.mutex);
  Result<void> result = deep_press_locked(surface);
  futex_mutex_unlock(&surface.mutex);
  return result;
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" void plinket_surface_mouse_pressure(plinket_surface_t handle, uint32_t stage, double) {
  if (auto pressed = surface_mouse_pressure(*surface_from_handle(handle), stage); !pressed) {
    runtime_log(RuntimeLog::mouse_pressure, pressed.error());
  }
}
