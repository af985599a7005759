// +explain-config: the documentation of one configuration key or one key
// binding action, by name, through the pager. Unlike the other actions it
// takes a bare name and passes over options it does not know.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// 0 when a text was printed; 1 without a name (usage on standard error) or
// for an unknown name (said on standard error). Errors: ActionHelpRequested,
// WriteFailed.
CliResult cli_explain_config(const CliContext& context);

}  // namespace plinket::cli
