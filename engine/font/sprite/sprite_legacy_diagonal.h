// The second half of the symbols for legacy computing, U+1FBA0–U+1FBEF:
// diagonals between edge midpoints and their inverted forms, diagonals
// through corners and the centre, left thirds, centred quarter blocks and
// circle pieces that join across neighbouring cells.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

PLINKET_SPRITE_DRAW_FN(diagonal_segments)  // U+1FBA0–U+1FBAE
PLINKET_SPRITE_DRAW_FN(legacy_misc)        // U+1FBAF, U+1FBBD–U+1FBBF, U+1FBCE, U+1FBCF
PLINKET_SPRITE_DRAW_FN(corner_diagonals)   // U+1FBD0–U+1FBDF
PLINKET_SPRITE_DRAW_FN(circle_piece)       // U+1FBE0–U+1FBEF
// Every code of U+1FBA0–U+1FBEF to its family's function.
PLINKET_SPRITE_DRAW_FN(legacy_diagonal)

}  // namespace plinket::font
