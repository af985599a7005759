// The filled and outlined corner triangles of the geometric shapes and the
// powerline separators of the private use area. Powerline glyphs stretch
// over the drawing size, so one drawn over two cells spans both; mirrored
// glyphs are their twin flipped.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// U+25E2–U+25E5.
Result<void> sprite_draw_triangle(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                  const FontMetrics& metrics);
// U+25F8–U+25FA and U+25FF.
Result<void> sprite_draw_triangle_outline(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width,
                                          uint32_t height, const FontMetrics& metrics);
// U+E0B0–U+E0BF, U+E0D2 and U+E0D4.
Result<void> sprite_draw_powerline(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                   const FontMetrics& metrics);

}  // namespace plinket::font
