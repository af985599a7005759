// What the host tells the app about the application as a whole: focus,
// light or dark, the keyboard layout and new configurations; and what it
// asks: global bindings, whether quitting needs confirmation.
#include "engine/configuration/capi/config_handle.h"
#include "engine/runtime/app.h"
#include "engine/runtime/config_change_conditional_state.h"
#include "engine/runtime/runtime_log.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_handle_message.h"

using namespace plinket;
using namespace plinket::runtime;

namespace {

// Clones into the app's copy (the old copy stays when cloning fails),
// then tells the host the configuration now in force.
void app_perform_config_change(EmbeddedApp& embedded, ActionTarget target, const config::Config& config) {
  if (target.surface == nullptr) {
    auto clone = config::config_clone(embedded.app->allocator, config);
    if (clone) {
      config::config_deinit(embedded.config);
      embedded.config = *clone;
    } else {
      runtime_log(RuntimeLog::update_app_config, clone.error());
    }
  }
  Action action(PLINKET_ACTION_CONFIG_CHANGE);
  action.plain.config_change = const_cast<config::Config*>(&config);
  runtime_perform_action(embedded, target, action);
}

bool binding_value_global(const input::BindingValue& value) {
  switch (value.tag) {
    case input::BindingValueTag::leaf:
      return (value.leaf.flags & input::kBindingGlobal) != 0;
    case input::BindingValueTag::leaf_chained:
      return (value.chain.flags & input::kBindingGlobal) != 0;
    case input::BindingValueTag::leader:
      return false;
  }
  return false;
}

}  // namespace

extern "C" void plinket_app_set_focus(plinket_app_t handle, bool focused) {
  embedded_app_from_handle(handle).app->focused = focused;
}

extern "C" void plinket_app_set_color_scheme(plinket_app_t handle, uint32_t scheme) {
  if (scheme > 1) return;
  EmbeddedApp& embedded = embedded_app_from_handle(handle);
  auto theme = static_cast<config::ConditionalTheme>(scheme);
  if (embedded.app->conditional_state.theme == theme) return;
  embedded.app->conditional_state.theme = theme;
  Action action(PLINKET_ACTION_RELOAD_CONFIG);
  action.plain.reload_config_soft = true;
  runtime_perform_action(embedded, kAppTarget, action);
}

extern "C" void plinket_app_update_config(plinket_app_t handle, plinket_config_t config_handle) {
  EmbeddedApp& embedded = embedded_app_from_handle(handle);
  App& app = *embedded.app;
  const config::Config& given = config::config_from_handle(config_handle);
  for (Surface* surface : app.surfaces.span()) {
    SurfaceMessage message;
    message.tag = SurfaceMessageTag::change_config;
    message.config = &given;
    if (auto handled = surface_handle_message(*surface, message); !handled) {
      runtime_log(RuntimeLog::update_config, handled.error());
      return;
    }
  }
  std::optional<config::Config> rebuilt;
  if (auto applied = config_change_conditional_state(given, app.conditional_state); applied) {
    rebuilt = std::move(*applied);
  } else {
    runtime_log(RuntimeLog::conditional_state, applied.error());
  }
  app_perform_config_change(embedded, kAppTarget, rebuilt ? *rebuilt : given);
  if (rebuilt) config::config_deinit(*rebuilt);
}

extern "C" void plinket_app_keyboard_changed(plinket_app_t handle) {
  EmbeddedApp& embedded = embedded_app_from_handle(handle);
  if (!embedded.keymap.loaded) return;
  // XKB reports the layout in force at each key event, so there is no
  // input source to load again: the cache stays loaded.
}

extern "C" bool plinket_app_has_global_keybinds(plinket_app_t handle) {
  const EmbeddedApp& embedded = embedded_app_from_handle(handle);
  for (const input::BindingValue& value : terminal::indexed_map_values(embedded.config.keybind.set.bindings)) {
    if (binding_value_global(value)) return true;
  }
  return false;
}

extern "C" bool plinket_app_needs_confirm_quit(plinket_app_t handle) {
  for (Surface* surface : embedded_app_from_handle(handle).app->surfaces.span()) {
    if (surface_needs_confirm_quit(*surface)) return true;
  }
  return false;
}

extern "C" void plinket_app_open_config(plinket_app_t handle) {
  Action action(PLINKET_ACTION_OPEN_CONFIG);
  action.plain.open_config = 1;
  runtime_perform_action(embedded_app_from_handle(handle), kAppTarget, action);
}
