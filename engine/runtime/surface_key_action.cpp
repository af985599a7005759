/*
 * Runs the actions of a matched binding at the scope each one belongs to. The kind decides the
 * path: a kind listed in the app-scoped switch becomes one host action aimed at the app, and any
 * other goes through the per-surface performer, surface by surface. The switch and the tag table
 * work as a pair, since a kind that passes the switch but has no row in the table ends without a
 * host action.
 */
#include "engine/runtime/surface_key_action.h"

#include <fmt/format.h>

#include "engine/runtime/actions/surface_action_host.h"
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

// Kinds not listed fall to the default and run per surface, so a new app-wide kind needs a case
// here and, to reach the host, a row in kAppActionTags.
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

namespace {

// The app-scoped kinds the host gets under the same name.
constexpr BindingActionTag kAppActionTags[] = {
    {BindingActionKind::new_window, PLINKET_ACTION_NEW_WINDOW},
    {BindingActionKind::show_gtk_inspector, PLINKET_ACTION_SHOW_GTK_INSPECTOR},
    {BindingActionKind::open_config, PLINKET_ACTION_OPEN_CONFIG},
    {BindingActionKind::reload_config, PLINKET_ACTION_RELOAD_CONFIG},
    {BindingActionKind::set_window_theme, PLINKET_ACTION_SET_WINDOW_THEME},
    {BindingActionKind::close_all_windows, PLINKET_ACTION_CLOSE_ALL_WINDOWS},
    {BindingActionKind::toggle_quick_terminal, PLINKET_ACTION_TOGGLE_QUICK_TERMINAL},
    {BindingActionKind::toggle_visibility, PLINKET_ACTION_TOGGLE_VISIBILITY},
    {BindingActionKind::check_for_updates, PLINKET_ACTION_CHECK_FOR_UPDATES},
    {BindingActionKind::undo, PLINKET_ACTION_UNDO},
    {BindingActionKind::redo, PLINKET_ACTION_REDO},
    {BindingActionKind::quit, PLINKET_ACTION_QUIT},
};

}  // namespace

void surface_perform_app_action(EmbeddedApp& app, const input::BindingAction& action) {
  std::optional<plinket_action_tag_e> tag = binding_action_tag(kAppActionTags, action.kind);
  // `ignore` asks for nothing; `unbind` never reaches a surface.
  if (!tag) return;
  Action host(*tag);
  // The enumeration field is shared between kinds, so it is read only for the kind at hand and
  // masked to its width: one bit here, two bits for the window theme.
  if (action.kind == BindingActionKind::open_config) host.plain.open_config = action.enumeration & 1u;
  if (action.kind == BindingActionKind::set_window_theme)
    host.plain.set_window_theme = action.enumeration & 3u;
  // reload_config: a full reload, never a soft one (the payload stays clear).
  runtime_perform_action(app, kAppTarget, host);
}

// Actions form the outer loop: with two actions and surfaces A and B, the first action runs on A
// and B before the second runs on A.
void perform_binding_actions_on_all(EmbeddedApp& app, std::span<const input::BindingAction> actions) {
  for (const input::BindingAction& action : actions) {
    if (binding_action_app_scoped(action.kind)) {
      surface_perform_app_action(app, action);
      continue;
    }
    for (Surface* surface : app.app->surfaces.span()) {
      Result<bool> performed = surface_key_perform_binding_action(*surface, action);
      // Only an error is logged; an action that merely reports false, not performed, passes
      // silently.
      if (!performed) {
        runtime_log(RuntimeLog::all_surfaces_action, fmt::format("{}", static_cast<void*>(surface)),
                    performed.error());
      }
    }
  }
}

}  // namespace plinket::runtime
