// Which configuration file the engine prefers, for the actions that open
// or sit beside it (+edit-config, the theme browser's auto theme file): the
// Application Support file when it holds something, else the XDG file,
// else the legacy XDG "config", else the Application Support path.
#pragma once

#include <string>

#include "engine/base/env_map.h"
#include "engine/base/error.h"

namespace plinket::cli {

// Errors of working out the folders (NoHomeDir, OutOfMemory and the like).
Result<std::string> config_preferred_path(const EnvMap& environment);

}  // namespace plinket::cli
