#include "engine/runtime/surface_key_action.h"

#include <fmt/format.h>

#include "engine/runtime/actions/surface_binding_action.h"
#include "engine/runtime/app.h"
#include "engine/runtime/runtime_action.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"

namespace plinket::runtime {

using input::BindingActionKind;

Result<bool> surface_key_perform_binding_action(Surface& surface, const input::BindingAction& action) {
  return surface_perform_binding_action(surface, action);
}

bool binding_action_app_scoped(BindingActionKind kind) {
  switch (kind) {
    case BindingActionKind::ignore:
    case BindingActionKind::unbind:
    case BindingActionKind::new_window:
    case BindingActionKind::show_gtk_inspector:
    case BindingActionKind::open_config:
    case BindingActionKind::reload_config:
    case BindingActionKind::set_window_theme:
    case BindingActionKind::close_all_windows:
    case BindingActionKind::toggle_quick_terminal:
    case BindingActionKind::toggle_visibility:
    case BindingActionKind::check_for_updates:
    case BindingActionKind::undo:
    case BindingActionKind::redo:
    case BindingActionKind::quit:
      return true;
    default:
      return false;
  }
}

void surface_perform_app_action(EmbeddedApp& app, const input::BindingAction& action) {
  Action host(PLINKET_ACTION_QUIT);
  switch (action.kind) {
    case BindingActionKind::ignore:
    case BindingActionKind::unbind:
      return;
    case BindingActionKind::new_window:
      host.tag = PLINKET_ACTION_NEW_WINDOW;
      break;
    case BindingActionKind::show_gtk_inspector:
      host.tag = PLINKET_ACTION_SHOW_GTK_INSPECTOR;
      break;
    case BindingActionKind::open_config:
      host.tag = PLINKET_ACTION_OPEN_CONFIG;
      host.plain.open_config = action.enumeration & 1u;
      break;
    case BindingActionKind::reload_config:
      host.tag = PLINKET_ACTION_RELOAD_CONFIG;
      host.plain.reload_config_soft = false;
      break;
    case BindingActionKind::set_window_theme:
      host.tag = PLINKET_ACTION_SET_WINDOW_THEME;
      host.plain.set_window_theme = action.enumeration & 3u;
      break;
    case BindingActionKind::close_all_windows:
      host.tag = PLINKET_ACTION_CLOSE_ALL_WINDOWS;
      break;
    case BindingActionKind::toggle_quick_terminal:
      host.tag = PLINKET_ACTION_TOGGLE_QUICK_TERMINAL;
      break;
    case BindingActionKind::toggle_visibility:
      host.tag = PLINKET_ACTION_TOGGLE_VISIBILITY;
      break;
    case BindingActionKind::check_for_updates:
      host.tag = PLINKET_ACTION_CHECK_FOR_UPDATES;
      break;
    case BindingActionKind::undo:
      host.tag = PLINKET_ACTION_UNDO;
      break;
    case BindingActionKind::redo:
      host.tag = PLINKET_ACTION_REDO;
      break;
    case BindingActionKind::quit:
      host.tag = PLINKET_ACTION_QUIT;
      break;
    default:
      return;
  }
  runtime_perform_action(app, kAppTarget, host);
}

void perform_binding_actions_on_all(EmbeddedApp& app, std::span<const input::BindingAction> actions) {
  for (const input::BindingAction& action : actions) {
    if (binding_action_app_scoped(action.kind)) {
      surface_perform_app_action(app, action);
      continue;
    }
    for (Surface* surface : app.app->surfaces.span()) {
      Result<bool> performed = surface_key_perform_binding_action(*surface, action);
      if (!performed) {
        runtime_log(RuntimeLog::all_surfaces_action, fmt::format("{}", static_cast<void*>(surface)),
                    performed.error());
      }
    }
  }
}

}  // namespace plinket::runtime
