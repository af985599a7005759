/*
 * Runs a sprite's draw function on a padded canvas and turns the result into a tightly packed
 * alpha bitmap with its offsets from the cell. After drawing, the canvas is trimmed, and what lies
 * inside the four clip margins is copied out. The canvas lives only within the call and is
 * released on each way out, whereas the pixels pass to the caller, who returns them through
 * sprite_glyph_deinit with the same allocator.
 */
#include "engine/font/sprite/sprite_render.h"

#include <cstring>

#include "engine/font/sprite/sprite_canvas.h"

namespace plinket::font {

using raster::SpriteCanvas;

uint32_t sprite_drawing_width(const FontMetrics& m, uint32_t cell_count) {
  return m.cell_width * (cell_count == 2 || cell_count == 3 ? cell_count : 1);
}

uint32_t sprite_drawing_height(uint32_t code, const FontMetrics& m) {
  switch (SpecialSprite(code)) {
    case SpecialSprite::cursor_rect:
    case SpecialSprite::cursor_hollow_rect:
    case SpecialSprite::cursor_bar: return m.cursor_height;
    default: return m.cell_height;
  }
}

Result<SpriteGlyph> sprite_render(Allocator allocator, SpriteDrawFn draw, uint32_t code, uint32_t cell_count,
                                  const FontMetrics& metrics) {
  if (draw == nullptr) return SpriteGlyph{};
  const uint32_t width = sprite_drawing_width(metrics, cell_count);
  const uint32_t height = sprite_drawing_height(code, metrics);
  auto canvas = sprite_canvas_init(allocator, width, height);
  if (!canvas) return std::unexpected(canvas.error());
  SpriteCanvas& c = *canvas;
  const FontMetrics copy = metrics;
  if (auto drawn = draw(code, c, width, height, copy); !drawn) {
    sprite_canvas_deinit(c);
    return std::unexpected(drawn.error());
  }
  sprite_canvas_trim(c);
  const uint32_t sw = uint32_t(c.surface.width), sh = uint32_t(c.surface.height);
  SpriteGlyph glyph;
  // Margins that meet or cross mean nothing is left to show. Testing this first, with 64-bit sums,
  // also keeps the unsigned subtractions below from wrapping.
  if (c.clip_top + uint64_t(c.clip_bottom) >= sh || c.clip_left + uint64_t(c.clip_right) >= sw) {
    sprite_canvas_deinit(c);
    return glyph;
  }
  glyph.width = sw - c.clip_left - c.clip_right;
  glyph.height = sh - c.clip_top - c.clip_bottom;
  glyph.pixels = allocator.alloc_array<uint8_t>(size_t(glyph.width) * glyph.height).data();
  if (glyph.pixels == nullptr) {
    sprite_canvas_deinit(c);
    return std::unexpected(Error::OutOfMemory);
  }
  for (uint32_t y = 0; y < glyph.height; y++) {
    // Source rows are sw bytes apart and include the margins, but the glyph's rows are packed
    // without a gap.
    std::memcpy(glyph.pixels + size_t(y) * glyph.width, c.surface.buffer + size_t(c.clip_top + y) * sw + c.clip_left,
                glyph.width);
  }
  glyph.offset_x = int32_t(int64_t(c.clip_left) - c.padding_x);
  // The middle term centres a drawing whose height differs from the cell's: an untrimmed cursor 10
  // high in a 20 high cell gives 10 + 5 = 15, as the bottom margin and the padding cancel out.
  glyph.offset_y = int32_t(int64_t(glyph.height) + c.clip_bottom + (int64_t(metrics.cell_height) - height) / 2 -
                           c.padding_y);
  sprite_canvas_deinit(c);
  return glyph;
}

void sprite_glyph_deinit(SpriteGlyph& glyph, Allocator allocator) {
  // The size is rebuilt from width and height, so neither may change between rendering and this
  // call.
  allocator.free(glyph.pixels, size_t(glyph.width) * glyph.height, alignof(uint8_t));
  glyph = {};
}

}  // namespace plinket::font
