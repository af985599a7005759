// The renderer's side of drawing a sprite glyph, short of the atlas: the
// padded canvas for the code's drawing size, the draw function's call, and
// the trimming of blank edges into the glyph's alpha bitmap and offsets.
// The renderer copies the bitmap into its grayscale atlas; the tests look at
// it directly.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/font_metrics.h"
#include "engine/font/sprite/sprite_face.h"
#include "engine/raster/raster_surface.h"

namespace plinket::font {

// `pixels` holds width × height alpha bytes, row by row, from the allocator
// the glyph was rendered with; an empty glyph holds none.
struct SpriteGlyph {
  uint8_t* pixels = nullptr;
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t offset_x = 0;  // from the cell's left edge to the glyph's
  int32_t offset_y = 0;  // from the cell's bottom edge up to the glyph's top
};

// Drawing width and height of a code: the cells it spans (2 or 3, else 1)
// times the cell width; the cell height, or the cursor height for the block,
// hollow and bar cursors.
uint32_t sprite_drawing_width(const FontMetrics& metrics, uint32_t cell_count);
uint32_t sprite_drawing_height(uint32_t code, const FontMetrics& metrics);

Result<SpriteGlyph> sprite_render(Allocator allocator, SpriteDrawFn draw, uint32_t code, uint32_t cell_count,
                                  const FontMetrics& metrics);
void sprite_glyph_deinit(SpriteGlyph& glyph, Allocator allocator);

}  // namespace plinket::font
