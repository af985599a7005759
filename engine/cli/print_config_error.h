// How actions print a configuration diagnostic for the user: one met on
// the command line names the argument as it was typed ("--cp", "extra"),
// one from a file its path and line, each followed by its message.
#pragma once

#include <span>

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/configuration/record/diagnostic.h"

namespace plinket::cli {

// The diagnostic without a line end; `arguments` are the action's (the
// process arguments after the program path), which a command-line
// location counts from 1. The writer's error, if any.
Result<void> cli_diagnostic_write(ByteWriter& writer, const config::Diagnostic& diagnostic,
                                  std::span<const char* const> arguments);

// One line of "config error: " and the diagnostic.
Result<void> print_config_error(ByteWriter& writer, const config::Diagnostic& diagnostic,
                                std::span<const char* const> arguments);

}  // namespace plinket::cli
