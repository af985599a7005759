// The command-line action runner: dispatch on the action recorded by
// plinket_init to the action's code, the help text printed when an action's
// options ask for it, and the entry that logs the action and ends the
// process with its status.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/cli_action.h"
#include "engine/cli/cli_context.h"
#include "engine/plinket.h"

namespace plinket::cli {

// The action's own result; NotImplemented for an action this build lacks.
CliResult cli_run_action(CliAction action, const CliContext& context);

// cli_run_action, with ActionHelpRequested turned into the action's help
// text on standard output (status 0; 1 with a warning when it cannot be
// written).
CliResult cli_run_detected_action(CliAction action, const CliContext& context);

// "executing CLI action=.NAME", at info level.
void cli_log_action(CliAction action);

// The exit status the process ends with after running the action, the
// failure logged; none without an action.
std::optional<uint8_t> cli_entry_status(std::optional<CliAction> action, const CliContext& context);

}  // namespace plinket::cli
