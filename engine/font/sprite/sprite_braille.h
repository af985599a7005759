// Braille patterns, U+2800–U+28FF: two columns by four rows of square dots
// laid out so that dot sizes and spacings stay equal at every cell size.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

struct BrailleLayout {
  uint32_t dot = 0;
  uint32_t margin_x = 0, margin_y = 0;
  uint32_t spacing_x = 0, spacing_y = 0;
};

BrailleLayout sprite_braille_layout(uint32_t width, uint32_t height);

Result<void> sprite_draw_braille(uint32_t code, raster::SpriteCanvas& canvas, uint32_t width, uint32_t height,
                                 const FontMetrics& metrics);

}  // namespace plinket::font
