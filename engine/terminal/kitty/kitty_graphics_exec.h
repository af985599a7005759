// Runs a parsed kitty graphics command against the active screen's image
// storage and gives the reply to send, if any.
#pragma once

#include <optional>

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"

namespace plinket::terminal {

struct Terminal;

// Never fails as a whole: every failure is a reply text, logged, and let
// through as the quiet level says. The command's payload stays with the
// caller. `io` reads the file, temporary-file and shared-memory media.
std::optional<KittyGraphicsResponse> kitty_gfx_execute(Terminal& terminal, const KittyFileIo& io,
                                                       const Allocator& allocator,
                                                       const KittyGraphicsCommand& command);

}  // namespace plinket::terminal
