// Finishing a loaded record before anything reads it: the theme beneath
// the user's values, the shell, working directory and terminal name the
// machine and the way of launching give, the desktop's click interval,
// clamps of numbers into their ranges and the values derived from others.
#pragma once

#include <cstddef>

#include "engine/base/env_map.h"
#include "engine/base/error.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// In place; a theme replaces the record's values and arena, so anything
// read from it before is invalid afterwards. Only OutOfMemory fails it;
// other problems are diagnostics (the theme's) or log lines.
Result<void> config_finalize(Config& config);

// A launch from a terminal rather than from the desktop.
bool config_cli_launch(const EnvMap& environment, size_t argument_count, bool parent_is_init);

}  // namespace plinket::config
