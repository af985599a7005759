// What a fill or a stroke paints with: an opaque pixel, a gradient, or a
// dither pattern.
#pragma once

#include <cstdint>

#include "engine/base/error.h"
#include "engine/raster/dither.h"
#include "engine/raster/gradient.h"
#include "engine/raster/pixel_format.h"

namespace plinket::raster {

enum class PatternKind : uint8_t {
  opaque_pixel = 0,
  gradient = 1,
  dither = 2,  // 3 behaves as this
};

// The pattern does not own its gradient, which must outlive every drawing
// that uses it.
struct Pattern {
  PatternKind kind = PatternKind::opaque_pixel;
  Pixel pixel;
  const Gradient* gradient = nullptr;
  Dither dither;
};

// The kind as evaluated: the low two bits, 3 read as `dither`.
PatternKind pattern_kind(const Pattern& pattern);

// An `opaque_pixel` in `argb` or `abgr` must have no colour above its alpha.
Result<void> pattern_check_premultiplied(const Pattern& pattern);

}  // namespace plinket::raster
