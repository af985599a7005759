// +help: the general usage and the list of actions, on standard output.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Takes only "--help" (and "-h") as an option; status 0, or the error of
// the options or of the writer.
CliResult cli_help(const CliContext& context);

// The text +help prints: the usage, every action, and where to read more.
Result<void> cli_help_write(ByteWriter& out);

}  // namespace plinket::cli
