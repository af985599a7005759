// Running the kitty transmit and transmit-and-display actions: a new
// transmission loaded from its medium, the chunks of one still arriving,
// storing the decoded image (in place of the one with its id) and, for
// transmit-and-display, placing it.
#pragma once

#include <optional>

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"
#include "engine/terminal/kitty/kitty_loading_image.h"

namespace plinket::terminal {

struct Terminal;

// A chunk of a frame transmission in progress goes to the frame path.
std::optional<KittyGraphicsResponse> kitty_gfx_transmit(Terminal& terminal, const KittyFileIo& io,
                                                        const Allocator& allocator,
                                                        const KittyGraphicsCommand& command);

// Drops the transmission in progress, and with it the stored image its
// explicit id would have replaced.
void kitty_gfx_abort_loading(const Allocator& allocator, Terminal& terminal);

// A transmission naming its image by "i" alone: its failure still removes
// the image stored under that id.
bool kitty_loading_explicit_id(const KittyLoadingImage& loading);

}  // namespace plinket::terminal
