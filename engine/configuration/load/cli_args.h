// The one road of every setting into a record: arguments "--key=value"
// from a source, each recorded as a replay step and applied through the
// key table. A bad argument becomes a diagnostic and the next one is
// taken; "-e" makes the rest of the arguments the initial command.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/configuration/load/argument_source.h"
#include "engine/configuration/record/config.h"

namespace plinket::config {

// A record without arena gets one over `allocator`. OutOfMemory is the
// only failure: what was applied before stays, except in a record whose
// arena this call made, which is released and the record put back as it
// was.
Result<void> cli_args_parse(Config& config, const Allocator& allocator, ArgumentSource source);

}  // namespace plinket::config
