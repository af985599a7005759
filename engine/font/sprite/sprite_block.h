// Block elements and shades, U+2580–U+259F: eighths, halves, the full
// block, three shades and the quadrants, by pixel writes with band edges
// rounded so that complementary blocks meet.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

Result<void> sprite_draw_block(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                               const FontMetrics& metrics);

}  // namespace plinket::font
