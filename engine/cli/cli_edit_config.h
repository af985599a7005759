// +edit-config: makes sure a configuration file exists, then replaces the
// process with the user's editor ("VISUAL", else "EDITOR") on the file the
// engine prefers, so the editor takes over the terminal. Without an editor
// it says where the file is.
#pragma once

#include <string>
#include <string_view>

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// The editor's command fragment, a blank and the path as one word for
// "/bin/sh -c", quoted so that nothing in it is read by the shell.
std::string edit_config_command_line(std::string_view editor, std::string_view path);

// Does not return once the editor runs. 1 without an editor or when the
// shell cannot be run. Errors: ActionHelpRequested, InvalidField, the
// configuration's and the path's.
CliResult cli_edit_config(const CliContext& context);

}  // namespace plinket::cli
