// Animation frames of stored kitty images: a frame transmission, in one
// command or in chunks, written into a new or an existing frame.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_file_io.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"
#include "engine/terminal/kitty/kitty_loading_image.h"

namespace plinket::terminal {

struct Terminal;

inline constexpr uint32_t kKittyDefaultFrameGap = 40;  // ms

// A chunk of a plain transmission in progress goes to the transmit path.
std::optional<KittyGraphicsResponse> kitty_gfx_transmit_frame(Terminal& terminal, const KittyFileIo& io,
                                                              const Allocator& allocator,
                                                              const KittyGraphicsCommand& command);

// Decodes a finished frame transmission and writes it into its image's
// frames. `loading` stays the caller's.
KittyGraphicsResponse kitty_gfx_complete_frame(const Allocator& allocator, Terminal& terminal,
                                               KittyLoadingImage& loading);

}  // namespace plinket::terminal
