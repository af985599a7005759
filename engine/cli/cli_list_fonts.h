// +list-fonts: the fonts font discovery finds, by family: each family's
// name on a line, its faces' names indented below it, an empty line after
// each family. Without "--family" the query asks for fixed-pitch fonts and
// families and faces are sorted by bytes; with one, discovery's order stays.
#pragma once

#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Status 0, or the error of the options, of discovery or of a write.
CliResult cli_list_fonts(const CliContext& context);

}  // namespace plinket::cli
