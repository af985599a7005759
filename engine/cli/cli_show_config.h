// +show-config: the configuration as "key = value" lines, by default only
// what differs from the defaults, through the pager on a terminal.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Status 0, or the error of the options, of loading or of a write.
CliResult cli_show_config(const CliContext& context);

}  // namespace plinket::cli
