// +help: the general usage and the list of actions, on standard output.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Takes only "--help" (and "-h") as an option; status 0, or the error of
// the options or of the writer.
CliResult cli_help(const CliContext& context);

}  // namespace plinket::cli
