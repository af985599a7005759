// Which codes the engine draws itself instead of taking them from a font,
// and the function that draws each.
#pragma once

#include <cstdint>

#include "engine/font/sprite/sprite_face.h"

namespace plinket::font {

// Null when the code is not a sprite. Pure; any thread may call it.
SpriteDrawFn sprite_draw_fn_for_codepoint(uint32_t code);

}  // namespace plinket::font
