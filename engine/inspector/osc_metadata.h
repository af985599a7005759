// The named details of a recorded OSC command, put into its event's
// metadata: text fields as received, enumerations by name, booleans as
// "true" or "false", absent optionals as "(unset)", the terminator as "st"
// or "bel". Lists and the program-status report show their type's name.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/inspector/vt_event.h"
#include "engine/terminal/osc/osc_command.h"

namespace plinket::inspector {

// OutOfMemory stops at the failing entry.
Result<void> osc_metadata_put(const Allocator& arena, VtMetadata& map, const terminal::OscCommand& command);

}  // namespace plinket::inspector
