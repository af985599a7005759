// Runs a parsed kitty graphics command against the active screen's image
// storage and gives the reply to send, if any.
#pragma once

#include <optional>

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"

namespace plinket::terminal {

struct Terminal;

// Never fails as a whole: every failure is a reply text. The command's
// payload stays with the caller.
std::optional<KittyGraphicsResponse> kitty_gfx_execute(Terminal& terminal, const Allocator& allocator,
                                                       const KittyGraphicsCommand& command);

}  // namespace plinket::terminal
