// The symbols for legacy computing supplement: octants, separated quadrants
// and sextants, sixteenth blocks and quarter bands, lines with ticks, and
// pieces of large circles and ellipses that span several cells. Mosaics are
// opaque rectangles; arcs are strokes of the box thickness whose pieces in
// neighbouring cells continue each other.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// The eight-bit pattern of an octant code (U+1CD00–U+1CDE5): bit 2r is row
// r + 1 left, bit 2r + 1 row r + 1 right.
uint8_t sprite_octant_pattern(uint32_t code);

PLINKET_SPRITE_DRAW_FN(octant)               // U+1CD00–U+1CDE5
PLINKET_SPRITE_DRAW_FN(separated_quadrant)   // U+1CC21–U+1CC2F
PLINKET_SPRITE_DRAW_FN(separated_sextant)    // U+1CE51–U+1CE8F
PLINKET_SPRITE_DRAW_FN(sixteenth)            // U+1CE90–U+1CEAF
PLINKET_SPRITE_DRAW_FN(corner_tick)          // U+1CC1B–U+1CC1E
PLINKET_SPRITE_DRAW_FN(vertical_tick)        // U+1CE16–U+1CE19
PLINKET_SPRITE_DRAW_FN(half_circle_pair)     // U+1CE00, U+1CE01
PLINKET_SPRITE_DRAW_FN(circle_arc_piece)     // U+1CC30–U+1CC3F
PLINKET_SPRITE_DRAW_FN(half_ellipse)         // U+1CE0B, U+1CE0C
// Every code of the supplement's sprite ranges to its family's function.
PLINKET_SPRITE_DRAW_FN(legacy_supplement)

// One quarter (0 upper left, 1 upper right, 2 lower left, 3 lower right) of
// the ellipse whose box is 2·rx cells across and 2·ry down, as seen from
// cell (i, j) of that box.
Result<void> sprite_draw_ellipse_arc(raster::SpriteCanvas& canvas, uint32_t width, uint32_t height, uint32_t thickness,
                                     uint8_t quadrant, double i, double j, double rx, double ry);

}  // namespace plinket::font
