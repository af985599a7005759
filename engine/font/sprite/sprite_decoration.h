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

#define PLINKET_SPRITE_DECORATION(name)                                                                    \
  Result<void> sprite_draw_##name(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height, \
                                  const FontMetrics& metrics);
PLINKET_SPRITE_DECORATION(underline)
PLINKET_SPRITE_DECORATION(underline_double)
PLINKET_SPRITE_DECORATION(underline_dotted)
PLINKET_SPRITE_DECORATION(underline_dashed)
PLINKET_SPRITE_DECORATION(underline_curly)
PLINKET_SPRITE_DECORATION(strikethrough)
PLINKET_SPRITE_DECORATION(overline)
PLINKET_SPRITE_DECORATION(cursor_rect)
PLINKET_SPRITE_DECORATION(cursor_hollow_rect)
PLINKET_SPRITE_DECORATION(cursor_bar)
PLINKET_SPRITE_DECORATION(cursor_underline)
#undef PLINKET_SPRITE_DECORATION

// The draw function of each code in `SpecialSprite` order.
extern const SpriteDrawFn kSpecialSpriteDraw[kSpecialSpriteCount];

}  // namespace plinket::font
