/*
 * Fetches a block of source colour as float lanes and, when dithering is on, shifts it by noise
 * that depends only on the pixel's position. dither_span takes the block from source_lanes, which
 * handles a pixel, a colour or a gradient, then offsets each lane by noise_at scaled to one step
 * of the intended channel depth. No state is kept between calls, so spans that meet continue the
 * same pattern.
 */
#include "engine/raster/dither.h"

#include "engine/raster/blue_noise.h"
#include "engine/raster/float_ops.h"

namespace plinket::raster {
namespace {

FloatBlock filled(Float4 v) {
  FloatBlock block;
  for (int ch = 0; ch < 4; ch++) {
    for (int i = 0; i < kLanes; i++) block.c[ch][i] = v[size_t(ch)];
  }
  return block;
}

// The premultiplied pixel made straight, as floats.
Float4 straight_pixel(Pixel pixel) {
  const uint32_t v = pixel_to_format_abgr(pixel);
  uint32_t bytes[4] = {v & 0xFF, (v >> 8) & 0xFF, (v >> 16) & 0xFF, v >> 24};
  // Alpha 0 would divide by zero, so its colour bytes stay as they are. The division truncates: 64
  // at alpha 128 becomes 64 * 255 / 128 = 127.
  if (bytes[3] != 0) {
    for (int ch = 0; ch < 3; ch++) bytes[ch] = bytes[ch] * 255 / bytes[3];
  }
  return {float(bytes[0]) / 255.0f, float(bytes[1]) / 255.0f, float(bytes[2]) / 255.0f, float(bytes[3]) / 255.0f};
}

FloatBlock source_lanes(const DitherSource& source, int32_t x, int32_t y, size_t count) {
  switch (source.kind) {
    case DitherSourceKind::pixel: return filled(straight_pixel(source.pixel));
    case DitherSourceKind::color: return filled(paint_color_to_linear(paint_color_from_input(source.color)));
    case DitherSourceKind::gradient:
      if (source.gradient == nullptr) return FloatBlock{};
      return gradient_span_float(*source.gradient, x, y, 0, count);
  }
  return FloatBlock{};
}

// The 8 × 8 Bayer index of (x, y): the bits of x xor y and of x interleaved.
uint32_t bayer_index(uint32_t x, uint32_t y) {
  // For (1, 0) v is 1, which sets bits 5 and 4 and gives 48; (0, 1) gives 32 and (1, 1) gives 16.
  const uint32_t v = x ^ y;
  return (v & 1) << 5 | (x & 1) << 4 | ((v >> 1) & 1) << 3 | ((x >> 1) & 1) << 2 | ((v >> 2) & 1) << 1 |
         ((x >> 2) & 1);
}

float noise_at(DitherType type, uint32_t x, uint32_t y) {
  // This is (index - 31.5) / 64, running from -0.4921875 to 0.4921875, so it averages zero over an
  // 8 × 8 tile.
  if (type == DitherType::ordered) return float(bayer_index(x, y)) * 0.015625f - 0.4921875f;
  return float(BLUE_NOISE_64[(x % 64) * 64 + (y % 64)]) * 0.000244140625f - 0.4998779296875f;
}

}  // namespace

FloatBlock dither_span(const Dither& dither, int32_t x, int32_t y, size_t count) {
  FloatBlock block = source_lanes(dither.source, x, y, count);
  const uint8_t type_bits = uint8_t(dither.type) & 3;
  if (type_bits == 0) return block;
  const DitherType type = type_bits == 1 ? DitherType::ordered : DitherType::blue_noise;
  // Depth 8 gives 255 levels, so ordered noise moves a channel by less than half of 1/255.
  const uint32_t levels = (1u << (dither.bit_depth & 15)) - 1;
  const float scale = 1.0f / float(levels);
  // All kLanes lanes get noise whatever count is. The coordinates are unsigned, so a negative x
  // wraps and stays in step with the pattern.
  for (int i = 0; i < kLanes; i++) {
    const float n = noise_at(type, uint32_t(x) + uint32_t(i), uint32_t(y)) * scale;
    for (int ch = 0; ch < 4; ch++) block.c[ch][i] = clamp01(block.c[ch][i] + n);
  }
  return block;
}

FloatBlock dither_span_full(const Dither& dither, int32_t x, int32_t y) { return dither_span(dither, x, y, kLanes); }

}  // namespace plinket::raster
