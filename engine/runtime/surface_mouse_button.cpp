/*
 * Turns one press or release into a selection change, a copy or paste, a link click or a report to
 * the program. surface_mouse_button first records the button and modifiers, then tries the shift
 * extension, the left release and the report, each of which can end the call; a press that remains
 * goes to the handler of its button. The terminal mutex is held in separate stretches:
 * report_to_program and link_or_word expect it held, while shift_extends, right_press and
 * middle_press are called without it. Failures travel up as a Result until the C entry logs them.
 */
#include "engine/runtime/surface_mouse_button.h"

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/selection_contains.h"
#include "engine/runtime/selection_word.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_links.h"
#include "engine/runtime/surface_mailbox.h"
#include "engine/runtime/surface_mouse_actions.h"
#include "engine/runtime/surface_mouse_cell.h"
#include "engine/runtime/surface_mouse_click.h"
#include "engine/runtime/surface_mouse_clipboard.h"
#include "engine/runtime/surface_mouse_pos.h"
#include "engine/runtime/surface_mouse_release.h"
#include "engine/runtime/surface_mouse_report.h"
#include "engine/runtime/surface_mouse_shift_capture.h"
#include "engine/runtime/surface_set_selection.h"
#include "engine/terminal/terminal.h"

namespace plinket::runtime {

namespace {

// A shift-press after the double-click window extends the selection
// instead of starting a click.
bool shift_extends(Surface& surface, bool shift_captured) {
  const SurfaceMouse& mouse = surface.mouse;
  if ((mouse.mods & kMouseShift) == 0 || mouse.left_click_count == 0 || shift_captured) return false;
  // surface_has_selection takes the terminal mutex, so this check must run before the caller locks
  // it.
  if (!surface_has_selection(surface) || !mouse.left_click_time_ns) return false;
  const uint64_t now = surface.app->app->uptime_ns();
  // The first comparison keeps the unsigned subtraction from wrapping when the clock is not past
  // the last click. With an interval of 500,000,000 ns, a press 600,000,000 ns later extends, and
  // one at exactly 500,000,000 ns does not.
  return now > *mouse.left_click_time_ns &&
         now - *mouse.left_click_time_ns > surface.config->click_repeat_interval_ns;
}

// Locked. True when the program took the button.
Result<bool> report_to_program(Surface& surface, plinket_input_mouse_state_e state,
                               plinket_input_mouse_button_e button, bool shift_captured) {
  const bool shift = (surface.mouse.mods & kMouseShift) != 0;
  // Shift keeps the button for the surface even while a program tracks the mouse, unless that
  // program captured shift.
  if (!surface.config->mouse_reporting || surface.terminal->flags.mouse_event == 0 ||
      (shift && !shift_captured)) {
    return false;
  }
  if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) return fail(cleared.error());
  // A reported press must not count towards a later double click, so the click sequence is reset
  // along with the selection.
  surface_mouse_reset_click(surface.mouse, *surface.terminal, false);
  const MouseReportAction action =
      state == PLINKET_MOUSE_PRESS ? MouseReportAction::press : MouseReportAction::release;
  surface_mouse_report(surface, static_cast<MouseButton>(button), action, surface.mouse.pointer_x,
                       surface.mouse.pointer_y);
  return true;
}

// Locked. The link under the pointer, or else the word there.
Result<std::optional<terminal::Selection>> link_or_word(Surface& surface, terminal::Pin pin) {
  Result<std::optional<SurfaceLinkAt>> link =
      surface_link_at_pos(surface, surface.mouse.pointer_x, surface.mouse.pointer_y);
  // Two levels of result: a failed lookup ends here, while a successful one without a link goes on
  // to the word.
  if (!link) return fail(link.error());
  if (*link) return std::optional((*link)->range);
  return selection_word_at(pin, surface.config->selection_word_chars.span());
}

// Takes the mutex itself. The result is false when no cell lies under the pointer or the action is
// the context menu; the other actions consume the press.
Result<bool> right_press(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  const ViewportCell cell =
      surface_mouse_cell(surface.size, surface.mouse.pointer_x, surface.mouse.pointer_y);
  std::optional<terminal::Pin> pin = surface_mouse_pin(*surface.terminal, cell);
  if (!pin) {
    futex_mutex_unlock(&surface.mutex);
    return false;
  }
  terminal::Screen& screen = *surface.terminal->active;
  RightClickAction action = surface.config->right_click_action;
  // Settled before the switch, so the switch gets either copy or paste: copy when a selection
  // exists, paste when none does.
  if (action == RightClickAction::copy_or_paste) {
    action = screen.selection ? RightClickAction::copy : RightClickAction::paste;
  }
  Result<bool> result = true;
  switch (action) {
    case RightClickAction::ignore:
      break;
    case RightClickAction::paste:
      if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared) {
        result = fail(cleared.error());
        break;
      }
      surface_wake_renderer(surface);
      // The paste runs without the mutex, as it does from middle_press. This path therefore
      // returns directly; leaving the switch would unlock a second time.
      futex_mutex_unlock(&surface.mutex);
      if (auto pasted = surface_mouse_paste(surface, PLINKET_CLIPBOARD_STANDARD); !pasted)
        return fail(pasted.error());
      return true;
    case RightClickAction::copy: {
      static constexpr plinket_clipboard_e kStandard[] = {PLINKET_CLIPBOARD_STANDARD};
      if (screen.selection) {
        // A failed copy leaves the switch before the clearing below, so the selection is still
        // there afterwards.
        if (auto copied = surface_mouse_copy(surface, *screen.selection, kStandard); !copied) {
          result = fail(copied.error());
          break;
        }
      }
      if (auto cleared = surface_set_selection(surface, std::nullopt); !cleared)
        result = fail(cleared.error());
      surface_wake_renderer(surface);
      break;
    }
    case RightClickAction::context_menu:
    case RightClickAction::copy_or_paste:
      result = false;
      // A press inside the selection keeps it. With columns 6 to 8 selected, a press at column 7
      // stops here, and one at column 12 selects the link or word found there.
      if (screen.selection && selection_contains(*screen.selection, screen, *pin)) break;
      // The first failure skips the later steps. The selection is set before the copy because
      // surface_mouse_copy_on_select is given none and has to find it on the surface.
      if (auto unit = link_or_word(surface, *pin); !unit) {
        result = fail(unit.error());
      } else if (auto set = surface_set_selection(surface, *unit); !set) {
        result = fail(set.error());
      } else if (auto copied = surface_mouse_copy_on_select(surface); !copied) {
        result = fail(copied.error());
      }
      surface_wake_renderer(surface);
      break;
  }
  futex_mutex_unlock(&surface.mutex);
  return result;
}

Result<void> middle_press(Surface& surface) {
  switch (surface.config->middle_click_action) {
    case MiddleClickAction::primary_paste:
      // Without a selection clipboard on the host the press does nothing; it does not fall back to
      // the standard one.
      if (!surface.app->runtime.supports_selection_clipboard) return {};
      return surface_mouse_paste(surface, PLINKET_CLIPBOARD_SELECTION);
    case MiddleClickAction::ignore:
      return {};
    case MiddleClickAction::clipboard_paste:
      return surface_mouse_paste(surface, PLINKET_CLIPBOARD_STANDARD);
  }
  return {};
}

}  // namespace

bool surface_has_selection(Surface& surface) {
  futex_mutex_lock(&surface.mutex);
  const bool has = surface_has_selection_locked(surface);
  futex_mutex_unlock(&surface.mutex);
  return has;
}

Result<bool> surface_mouse_button(Surface& surface, plinket_input_mouse_state_e state,
                                  plinket_input_mouse_button_e button, uint16_t mods) {
  if (surface.inspector != nullptr) surface_wake_renderer(surface);
  const bool pressed = state == PLINKET_MOUSE_PRESS;
  // The button number indexes the array, so one beyond its size is not recorded but still handled
  // below.
  if (static_cast<uint32_t>(button) < surface.mouse.buttons_pressed.size()) {
    surface.mouse.buttons_pressed[button] = pressed;
  }
  surface_mouse_show(surface);
  // The helpers below read the modifiers from surface.mouse and not from the argument, so the
  // change has to be applied first.
  surface_mods_changed(surface, mods);
  // Asked once, so that the shift extension and the report to the program decide on the same
  // answer.
  const bool shift_captured = surface_mouse_shift_capture(surface, true);
  const bool left = button == PLINKET_MOUSE_LEFT;
  if (left && pressed && shift_extends(surface, shift_captured)) {
    // Extends by repeating the pointer's present position as a move, with the left button already
    // recorded as down.
    if (auto moved =
            surface_cursor_pos(surface, surface.mouse.pointer_x, surface.mouse.pointer_y, std::nullopt);
        !moved) {
      return fail(moved.error());
    }
    return true;
  }
  if (left && !pressed) {
    Result<bool> released = surface_mouse_release(surface);
    // A release that was not consumed goes on, since a tracking program may still want it.
    if (!released || *released) return released;
  }
  futex_mutex_lock(&surface.mutex);
  Result<bool> reported = report_to_program(surface, state, button, shift_captured);
  futex_mutex_unlock(&surface.mutex);
  if (!reported || *reported) return reported;
  if (!pressed) return false;
  switch (button) {
    case PLINKET_MOUSE_LEFT:
      // Left and middle presses return false even after selecting or pasting; among the buttons
      // here, only the right one can return true.
      if (auto selected = surface_mouse_click(surface); !selected) return fail(selected.error());
      return false;
    case PLINKET_MOUSE_RIGHT:
      return right_press(surface);
    case PLINKET_MOUSE_MIDDLE:
      if (auto pasted = middle_press(surface); !pasted) return fail(pasted.error());
      return false;
    default:
      return false;
  }
}

}  // namespace plinket::runtime

using namespace plinket::runtime;

extern "C" bool plinket_surface_mouse_button(plinket_surface_t handle, plinket_input_mouse_state_e state,
                                             plinket_input_mouse_button_e button, plinket_input_mods_e mods) {
  auto consumed =
      surface_mouse_button(*surface_from_handle(handle), state, button, static_cast<uint16_t>(mods));
  // The C interface has no error value, so a failure is logged and looks like an unconsumed event
  // to the caller.
  if (!consumed) {
    runtime_log(RuntimeLog::mouse_button, consumed.error());
    return false;
  }
  return *consumed;
}
