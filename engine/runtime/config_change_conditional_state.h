// A configuration re-evaluated for the conditional state of a surface (its
// light or dark appearance, the operating system): rebuilt from its
// recorded steps when, and only when, one of its values depends on a part
// of the state that differs.
#pragma once

#include <optional>

#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::runtime {

// Nothing when the configuration does not depend on what changed;
// otherwise a new, finalized configuration on the same allocator as
// `config`, which the caller frees. Errors: OutOfMemory, InvalidState (a
// released configuration); a failure leaves nothing behind.
Result<std::optional<config::Config>> config_change_conditional_state(const config::Config& config,
                                                                      const config::ConditionalState& state);

}  // namespace plinket::runtime
