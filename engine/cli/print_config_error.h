// How actions print a configuration diagnostic for the user: one line of
// "config error: " and the diagnostic's own text.
#pragma once

#include "engine/base/byte_writer.h"
#include "engine/base/error.h"
#include "engine/config/record/diagnostic.h"

namespace plinket::cli {

// The writer's error, if any.
Result<void> print_config_error(ByteWriter& writer, const config::Diagnostic& diagnostic);

}  // namespace plinket::cli
