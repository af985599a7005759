// +validate-config: loads the configuration (from the default places, or
// one named file and its includes) and prints every problem found on
// standard error, one a line; a good configuration prints nothing, and the
// status says whether there was any.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// 0 without diagnostics, 1 with; or the error of the options, of resolving
// the named file, of loading or of a write.
CliResult cli_validate_config(const CliContext& context);

}  // namespace plinket::cli
