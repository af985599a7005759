// Dither patterns: ordered (an 8 × 8 Bayer matrix) or blue-noise noise
// added to an opaque pixel, a colour or a gradient, scaled for the channel
// depth the result is meant for.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/raster/gradient.h"
#include "engine/raster/paint_color.h"
#include "engine/raster/pixel_format.h"
#include "engine/raster/planar_block.h"

namespace plinket::raster {

enum class DitherType : uint8_t {
  none = 0,
  ordered = 1,
  blue_noise = 2,  // 3 behaves as this
};

enum class DitherSourceKind : uint8_t {
  pixel = 0,
  color = 1,
  gradient = 2,
};

struct DitherSource {
  DitherSourceKind kind = DitherSourceKind::pixel;
  Pixel pixel;
  PaintColorInput color;
  const Gradient* gradient = nullptr;
};

// `bit_depth` (its low four bits) is the channel depth the noise is meant for.
struct Dither {
  DitherSource source;
  DitherType type = DitherType::none;
  uint8_t bit_depth = 8;
};

// Straight-alpha linear RGB with noise added; lane i is pixel (x + i, y).
FloatBlock dither_span(const Dither& dither, int32_t x, int32_t y, size_t count);
FloatBlock dither_span_full(const Dither& dither, int32_t x, int32_t y);

}  // namespace plinket::raster
