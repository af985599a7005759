// +list-actions: the name of every key-binding action in tag order, one a
// line, or with "--docs" each name as a heading over its documentation,
// indented by two blanks. The same bytes whatever standard output is.
#pragma once

#include <string_view>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/cli/cli_context.h"

namespace plinket::cli {

// Does not flush. WriteFailed when a write, or the growth of the buffer
// that holds one action's documentation, fails.
Result<void> cli_list_actions(ByteWriter& writer, bool docs);

// The name, ":" and a line feed.
Result<void> cli_list_actions_write_heading(ByteWriter& writer, std::string_view name);

// Two blanks, the line and a line feed.
Result<void> cli_list_actions_write_line(ByteWriter& writer, std::string_view line);

// The runner's branch: the "--docs" option, a 4096-byte writer on standard
// output, the listing and one flush; status 0.
CliResult cli_list_actions_command(const CliContext& context);

}  // namespace plinket::cli
