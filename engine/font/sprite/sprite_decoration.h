// The text decorations and cursor shapes, drawn for the eleven codes above
// the Unicode range. Underlines may reach into the canvas's bottom padding,
// the overline into its top padding, and the bar cursor straddles the
// cell's left edge. For the block, hollow and bar cursors the height passed
// is the cursor height.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

PLINKET_SPRITE_DRAW_FN(underline)
PLINKET_SPRITE_DRAW_FN(underline_double)
PLINKET_SPRITE_DRAW_FN(underline_dotted)
PLINKET_SPRITE_DRAW_FN(underline_dashed)
PLINKET_SPRITE_DRAW_FN(underline_curly)
PLINKET_SPRITE_DRAW_FN(strikethrough)
PLINKET_SPRITE_DRAW_FN(overline)
PLINKET_SPRITE_DRAW_FN(cursor_rect)
PLINKET_SPRITE_DRAW_FN(cursor_hollow_rect)
PLINKET_SPRITE_DRAW_FN(cursor_bar)
PLINKET_SPRITE_DRAW_FN(cursor_underline)
PLINKET_SPRITE_DRAW_FN(cursor_lock)

// The draw function of each code in `SpecialSprite` order.
extern const SpriteDrawFn kSpecialSpriteDraw[kSpecialSpriteCount];

}  // namespace plinket::font
