// Turning runs of pixels into surface pixels: the paint is evaluated for the
// run, scaled by its coverage and combined with what the surface holds by a
// compositing operator, 16 pixels at a time, at integer or float precision.
// Clearing and opaque colours take shortcuts that write pixels directly.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/raster/composite_operator.h"
#include "engine/raster/pattern.h"
#include "engine/raster/raster_surface.h"

namespace plinket::raster {

enum class CompositePrecision : uint8_t {
  integer = 0,
  floating = 1,
};

enum class CompositeOperandKind : uint8_t {
  implicit = 0,  // destination: the span's pixels; source: the previous result
  dither = 1,
  gradient = 2,
  pixel = 3,
  pixel_span = 4,
};

// (x, y) is the surface position of the span's first pixel, where a
// gradient or a dither is evaluated from.
struct CompositeOperand {
  CompositeOperandKind kind = CompositeOperandKind::implicit;
  Dither dither;
  const Gradient* gradient = nullptr;
  int32_t x = 0;
  int32_t y = 0;
  Pixel pixel;
  PixelSpan span;
};

// One step; its result feeds the next step's `implicit` source, and the last
// result is written to the destination. The first step never has an
// `implicit` source.
struct CompositeOperation {
  CompositeOperand dst;
  CompositeOperand src;
  CompositeOperator op = CompositeOperator::src_over;
};

void composite_operations(const PixelSpan& dst, const CompositeOperation* operations, size_t count,
                          CompositePrecision precision);

// The run from (x, y) must lie inside its row; one starting outside the
// surface writes nothing.
void composite_span(CompositeOperator op, RasterSurface& surface, const Pattern& pattern, int32_t x,
                    int32_t y, size_t count, CompositePrecision precision);
// The same with the paint scaled by coverage ÷ 255 before the operator.
void composite_mask_span(CompositeOperator op, RasterSurface& surface, const Pattern& pattern, int32_t x,
                         int32_t y, size_t count, CompositePrecision precision, uint8_t coverage);

// The operand a pattern paints with, for a run starting at (x, y).
CompositeOperand composite_operand_of(const Pattern& pattern, int32_t x, int32_t y);

}  // namespace plinket::raster
