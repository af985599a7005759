// +version: what this build of the engine is, on standard output.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Reads no arguments; status 0, or the writer's error.
CliResult cli_version(const CliContext& context);

}  // namespace plinket::cli
