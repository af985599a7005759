// The help text of each command-line action, printed by the runner when an
// action's options ask for it ("--help" or "-h").
#pragma once

#include <string_view>

#include "engine/base/cli_action.h"

namespace plinket::cli {

// Each text ends with a line feed; empty for an action this build lacks.
std::string_view cli_help_text(CliAction action);

}  // namespace plinket::cli
