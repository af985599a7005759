// The binding actions a key performs: on its own surface, on every surface
// of the app for "all:" and "global:" bindings, and the app-scoped ones
// once for the app.
#pragma once

#include <span>

#include "engine/base/error.h"
#include "engine/input/action.h"

namespace plinket::runtime {

struct EmbeddedApp;
struct Surface;

// Whether the action was performed; errors of the action itself.
Result<bool> surface_key_perform_binding_action(Surface& surface, const input::BindingAction& action);

// The fourteen kinds that act on the app rather than on one surface.
bool binding_action_app_scoped(input::BindingActionKind kind);

// An app-scoped action, once, as the host action of the same name for the
// app; `ignore` asks nothing of the host.
void surface_perform_app_action(EmbeddedApp& app, const input::BindingAction& action);

// App-scoped actions once, every other on each surface in the app's order;
// a failure on one surface is logged and the others still run.
void perform_binding_actions_on_all(EmbeddedApp& app, std::span<const input::BindingAction> actions);

}  // namespace plinket::runtime
