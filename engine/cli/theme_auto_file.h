// The browser's "w": writes "auto/theme.plinket" beside the configuration
// file the engine prefers, holding the one line "theme = NAME", so that a
// configuration can include it with "config-file = ?auto/theme.plinket".
#pragma once

#include <string_view>

#include "engine/base/env_map.h"

namespace plinket::cli {

// Silent: a failure of any step writes nothing more and reports nothing.
void theme_auto_file_write(const EnvMap& environment, std::string_view theme_name);

}  // namespace plinket::cli
