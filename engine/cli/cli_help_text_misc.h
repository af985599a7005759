// The help texts of the window, crash-report, animation, ssh and show-face
// actions, kept apart from the configuration actions' texts.
#pragma once

#include <string_view>

#include "engine/base/cli_action.h"

namespace plinket::cli {

// Empty for any other action.
std::string_view cli_misc_help_text(CliAction action);

}  // namespace plinket::cli
