#include "engine/runtime/surface_key_action.h"

#include <fmt/format.h>

#include "engine/runtime/app.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_key_tables.h"

namespace plinket::runtime {

using input::BindingActionKind;

Result<bool> surface_key_perform_binding_action(Surface& surface, const input::BindingAction& action) {
  if (binding_action_app_scoped(action.kind)) {
    surface_perform_app_action(*surface.app, action);
    return true;
  }
  switch (action.kind) {
    case BindingActionKind::activate_key_table:
      return surface_activate_key_table(surface, action.text, false);
    case BindingActionKind::activate_key_table_once:
      return surface_activate_key_table(surface, action.text, true);
    case BindingActionKind::deactivate_key_table:
      return surface_deactivate_key_table(surface);
    case BindingActionKind::deactivate_all_key_tables:
      return surface_deactivate_all_key_tables(surface);
    case BindingActionKind::end_key_sequence:
      surface_end_key_sequence(surface, false, false);
      return true;
    default:
      return surface_key_action_not_built(surface, action);
  }
}

bool surface_key_action_not_built(Surface&, const input::BindingAction& action) {
  runtime_log_value(RuntimeLog::binding_action_pending, input::action_name(action.kind));
  return false;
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

void surface_perform_app_action(EmbeddedApp&, const input::BindingAction& action) {
  // Ignoring is what `ignore` asks for: nothing to log.
  if (action.kind == BindingActionKind::ignore) return;
  runtime_log_value(RuntimeLog::app_action_pending, input::action_name(action.kind));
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
