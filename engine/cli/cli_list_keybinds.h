// +list-keybinds: the key bindings of the configuration (or the defaults).
// On a terminal, one coloured row per key sequence printed inline through
// the terminal UI toolkit, with the actions in one aligned column; else,
// or with "--plain", the bindings as "keybind = ..." configuration lines.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Status 0, or the error of the options, the configuration, the terminal
// (IoctlError for its size) or a write.
CliResult cli_list_keybinds(const CliContext& context);

}  // namespace plinket::cli
