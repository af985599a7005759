// The palette's 95 built-in commands.
#pragma once

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/input/command_palette_entry.h"

namespace plinket::input {

// Forgets the list, then appends the defaults with their C forms in order.
Result<void> command_palette_install_defaults(CommandPaletteEntries& list, const Allocator& arena);

}  // namespace plinket::input
