// Force-touch pressure stages of the pointer (none, normal, deep).
#pragma once

#include <cstdint>

#include "engine/base/error.h"

namespace plinket::runtime {

struct Surface;

// A stage above deep is ignored; a deep press with the left button held
// selects the word at the press cell and ends the click sequence. Takes the
// terminal mutex.
Result<void> surface_mouse_pressure(Surface& surface, uint32_t stage);

}  // namespace plinket::runtime
