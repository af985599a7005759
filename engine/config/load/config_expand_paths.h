// Paths of a record made absolute against a base directory. Each run is
// recorded as an `expand` step first, so that a replay runs it again.
#pragma once

#include <string_view>

#include "engine/base/error.h"
#include "engine/config/record/config.h"

namespace plinket::config {

// Records the step; the paths themselves are not yet rewritten.
// OutOfMemory.
Result<void> config_expand_paths(Config& config, std::string_view base);

}  // namespace plinket::config
