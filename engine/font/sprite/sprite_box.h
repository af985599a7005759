// Box drawing, U+2500–U+257F: the line glyphs as four half-line weights
// (one table, read from the characters' names), the dashed lines, the
// rounded corners and the diagonals, all sized to one cell.
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/path.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// The `sprite_draw_lines` byte of a line glyph; 0 for the other codes.
uint8_t sprite_box_line_weights(uint32_t code);

// The dashed glyphs' calls of the dash primitives.
struct BoxDash {
  bool vertical = false;
  uint32_t count = 0;
  uint32_t thickness = 0;
  uint32_t gap = 0;
};
// count 0 when the code is not a dashed glyph.
BoxDash sprite_box_dash(uint32_t code, uint32_t box_thickness);

enum class ArcCorner : uint8_t { down_right, down_left, up_left, up_right };

// The corner's open path in cell coordinates: move, line, curve, line.
std::array<raster::PathNode, 4> sprite_arc_path(const FontMetrics& m, ArcCorner corner);
Result<void> sprite_draw_arc(const FontMetrics& m, raster::SpriteCanvas& canvas, ArcCorner corner);

Result<void> sprite_draw_box(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                             const FontMetrics& metrics);

}  // namespace plinket::font
