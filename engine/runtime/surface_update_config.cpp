// A new configuration reaching a surface: the surface's snapshot is
// replaced whole, and the host learns the configuration now in force. The
// pending key sequence and the active key tables point into the old
// snapshot's bindings, so they end with it.
// The threads' own derived configurations travel in their
// configuration-change messages, built from the surface's snapshot.
#include "engine/base/async.h"
#include "engine/base/crash.h"
#include "engine/config/record/config.h"
#include "engine/plinket.h"
#include "engine/runtime/runtime_log.h"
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

extern "C" void plinket_surface_update_config(plinket_surface_t handle, plinket_config_t config) {
  using namespace plinket::runtime;
  const auto& record = *static_cast<const plinket::config::Config*>(config);
  if (auto updated = surface_update_config(*surface_from_handle(handle), record); !updated) {
    runtime_log(RuntimeLog::update_config, updated.error());
  }
}

extern "C" void plinket_surface_refresh(plinket_surface_t handle) {
  using namespace plinket::runtime;
  Surface& surface = *surface_from_handle(handle);
  plinket::crash_context_set(plinket::CrashThreadKind::main, &surface.size);
  if (auto woken = plinket::async_notify(surface.renderer_wakeup); !woken) {
    runtime_log(RuntimeLog::refresh, woken.error());
  }
  plinket::crash_context_clear();
}
