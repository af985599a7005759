// Rebuilding a configuration for another light or dark state: values set
// under a theme condition depend on the state, so a configuration that has
// them is made again from its recorded steps under the new state.
#pragma once

#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/config/record/config.h"

namespace plinket::runtime {

// None when the configuration does not depend on a part of the state that
// differs from its own; else a fresh default configuration with the
// configuration's steps replayed under `state`, finalised. OutOfMemory
// leaves nothing behind.
Result<std::optional<config::Config>> config_apply_conditional_state(const Allocator& allocator,
                                                                      const config::Config& config,
                                                                      const config::ConditionalState& state);

}  // namespace plinket::runtime
