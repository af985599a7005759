// The pixel buffer every drawing of the rasterizer ends in: a rectangle of
// pixels of one format, stored row by row with no padding between rows (the
// packed formats run on across row ends), and the direct operations on it:
// one pixel, a run of one value, and the span view of a run.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/raster/pixel_format.h"

namespace plinket::raster {

// The buffer holds `buffer_length` elements: 32-bit words for the 32-bit
// formats, 16-bit words for `bgr565`, bytes for the alpha formats. The
// surface does not keep its allocator: its creator hands it to deinit.
struct RasterSurface {
  uint8_t* buffer = nullptr;
  size_t buffer_length = 0;
  int32_t width = 0;
  int32_t height = 0;
  PixelFormat format = PixelFormat::argb;
};

// A run of pixels of one row, borrowing the surface's buffer. For the packed
// formats `data` is the byte of the first pixel and `first_index` its place
// in that byte; `byte_count` is 0 for the other formats.
struct PixelSpan {
  PixelFormat format = PixelFormat::argb;
  uint8_t* data = nullptr;
  size_t count = 0;
  size_t byte_count = 0;
  uint32_t first_index = 0;
};

// A sprite glyph's canvas: the padding places the cell inside the surface so
// that drawing may spill a little outside it.
struct SpriteCanvas {
  RasterSurface surface;
  Allocator allocator;
  uint32_t padding_x = 0;
  uint32_t padding_y = 0;
  uint32_t clip_left = 0;
  uint32_t clip_right = 0;
  uint32_t clip_top = 0;
  uint32_t clip_bottom = 0;
};

// Every pixel starts as `initial`'s stored word, unconverted.
Result<RasterSurface> raster_surface_init(Allocator allocator, int32_t width, int32_t height,
                                          Pixel initial);
void raster_surface_deinit(RasterSurface& surface, Allocator allocator);

// Writes alpha at cell position (x, y); outside the surface nothing.
void raster_surface_put_pixel(SpriteCanvas& canvas, int32_t x, int32_t y, uint8_t alpha);

// Writes `count` pixels from (x, y) rightwards. A run starting outside the
// surface is dropped; x + count must not pass the width.
void raster_surface_paint_span(RasterSurface& surface, int32_t x, int32_t y, size_t count,
                               Pixel pixel);

// Empty when (x, y) lies outside; x + count must not pass the width.
PixelSpan raster_surface_span(RasterSurface& surface, int32_t x, int32_t y, size_t count);

// The stored word of the pixel at linear index `index`, and its writing; a
// packed pixel's neighbours in its byte are kept.
// Packed pixel `index` counted from `bytes`: its field, and its writing with
// the byte's other fields kept.
uint32_t packed_field_get(const uint8_t* bytes, PixelFormat format, size_t index);
void packed_field_set(uint8_t* bytes, PixelFormat format, size_t index, uint32_t value);

uint32_t raster_surface_get(const RasterSurface& surface, size_t index);
void raster_surface_set(RasterSurface& surface, size_t index, uint32_t word);

}  // namespace plinket::raster
