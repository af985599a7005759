// The kitty animation actions on a stored image: control (frame gaps, the
// shown frame, the running state, loops) and composing a rectangle of one
// frame onto another.
#pragma once

#include "engine/base/allocator.h"
#include "engine/terminal/kitty/kitty_graphics_command.h"
#include "engine/terminal/kitty/kitty_graphics_response.h"

namespace plinket::terminal {

struct Terminal;

// Succeeds without ids: only failures reply.
KittyGraphicsResponse kitty_gfx_control_animation(const Allocator& allocator, Terminal& terminal,
                                                  const KittyAnimationControl& control);

KittyGraphicsResponse kitty_gfx_compose(const Allocator& allocator, Terminal& terminal, const KittyCompose& compose);

}  // namespace plinket::terminal
