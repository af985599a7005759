// A new configuration reaching a surface: what its main-thread handling
// reads is taken at once, and the host learns the configuration now in
// force. The threads' own derived configurations travel in their
// configuration-change messages, built with the surface's derived
// configuration.
#include "engine/config/record/config.h"
#include "engine/runtime/surface.h"
#include "engine/runtime/surface_derived_config.h"
#include "engine/runtime/surface_handle_message.h"

namespace plinket::runtime {

Result<void> surface_update_config(Surface& surface, const config::Config& config) {
  if (surface.config != nullptr) {
    if (auto replaced = surface_derived_config_replace(*surface.config, surface.allocator, config); !replaced) {
      return replaced;
    }
  }
  Action action(PLINKET_ACTION_CONFIG_CHANGE);
  action.plain.config_change = const_cast<config::Config*>(&config);
  surface_perform_action(surface, action);
  return {};
}

}  // namespace plinket::runtime
