// The C interface's configuration handles: records on the engine's global
// allocator, each owning its own arena.
#pragma once

#include "engine/configuration/record/config.h"
#include "engine/plinket.h"

namespace plinket::config {

// Writes the key's value in its C layout; false for an unset optional
// and for kinds without a layout, writing nothing then.
bool config_get(const Config& config, ConfigKey key, void* out);

inline Config& config_from_handle(plinket_config_t handle) { return *static_cast<Config*>(handle); }

}  // namespace plinket::config
