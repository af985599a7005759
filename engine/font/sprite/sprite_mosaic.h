// The first half of the symbols for legacy computing, U+1FB00–U+1FB9F:
// sextants, smooth mosaics, triangular blocks, one-eighth blocks and frames,
// partial blocks and shades, checkerboards and hatching. Rectangles follow
// the band rule so that neighbouring cells tile; slants are anti-aliased
// fills that meet the cell corners.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// The six-bit pattern of a sextant code: bits 0–5 upper left, upper right,
// middle left, middle right, lower left, lower right.
uint8_t sprite_sextant_pattern(uint32_t code);

PLINKET_SPRITE_DRAW_FN(sextant)            // U+1FB00–U+1FB3B
PLINKET_SPRITE_DRAW_FN(smooth_mosaic)      // U+1FB3C–U+1FB67
PLINKET_SPRITE_DRAW_FN(triangular_block)   // U+1FB68–U+1FB6F
PLINKET_SPRITE_DRAW_FN(eighth_vertical)    // U+1FB70–U+1FB75
PLINKET_SPRITE_DRAW_FN(eighth_horizontal)  // U+1FB76–U+1FB7B
PLINKET_SPRITE_DRAW_FN(legacy_block)       // U+1FB7C–U+1FB97
PLINKET_SPRITE_DRAW_FN(hatch)              // U+1FB98, U+1FB99
PLINKET_SPRITE_DRAW_FN(triangular_half)    // U+1FB9A–U+1FB9F

// Every code of U+1FB00–U+1FB9F to its family's function.
Result<void> sprite_draw_legacy_mosaic(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                       const FontMetrics& metrics);

}  // namespace plinket::font
