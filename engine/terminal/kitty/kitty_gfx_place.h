// Carrying out a kitty display request: where the placement goes (at the
// cursor, virtual, or relative to a parent placement whose chain is checked
// for cycles and depth), storing it, and moving the cursor past it.
#pragma once

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"

namespace plinket::terminal {

struct Terminal;

inline constexpr uint32_t kKittyMaxParentDepth = 8;

// Places the display record of a display or transmit-and-display command on
// the active screen. Every outcome is an answer; nothing is stored unless it
// is "OK".
KittyGraphicsResponse kitty_gfx_place_with_parent(const Allocator& allocator, Terminal& terminal,
                                                  const KittyGraphicsCommand& command);

}  // namespace plinket::terminal
