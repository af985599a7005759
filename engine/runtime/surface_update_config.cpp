// A new configuration reaching a surface: the surface's snapshot is
// replaced whole, and the host learns the configuration now in force. The
// pending key sequence and the active key tables point into the old
// snapshot's bindings, so they end with it.
// The threads' own derived configurations travel in their
// configuration-change messages, built from the surface's snapshot.
#include "engine/config/record/config.h"
#include "engine/runtime/runtime_action_ops.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_close.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_handle_message.h"

namespace plinket::runtime {

Result<void> surface_update_config(Surface& surface, const config::Config& config) {
  if (surface.config != nullptr) {
    if (auto replaced = surface_derived_config_replace(*surface.config, surface.allocator, config);
        !replaced) {
      return replaced;
    }
    surface_end_key_sequence(surface, true, true);
    surface_deactivate_all_key_tables(surface);
  }
  Action action(PLINKET_ACTION_CONFIG_CHANGE);
  action.plain.config_change = const_cast<config::Config*>(&config);
  surface_perform_action(surface, action);
  return {};
}

}  // namespace plinket::runtime
