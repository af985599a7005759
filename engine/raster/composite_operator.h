// The 28 compositing operators (the Porter-Duff set, `plus` and the blend
// modes) and the two kernels that apply one to 16 destination and 16 source
// pixels, premultiplied, in the planar layout: an integer kernel for 8-bit
// precision and a float kernel for single precision. Each kernel has a
// vector form (what callers get) and a scalar form it is checked against.
#pragma once

#include <cstdint>

#include "engine/raster/planar_block.h"

namespace plinket::raster {

// Read through the mask 0x1f; 28 to 31 do not occur.
enum class CompositeOperator : uint8_t {
  clear = 0,
  src = 1,
  dst = 2,
  src_over = 3,
  dst_over = 4,
  src_in = 5,
  dst_in = 6,
  src_out = 7,
  dst_out = 8,
  src_atop = 9,
  dst_atop = 10,
  xor_ = 11,  // `xor` is a C++ keyword
  plus = 12,
  multiply = 13,
  screen = 14,
  overlay = 15,
  darken = 16,
  lighten = 17,
  color_dodge = 18,
  color_burn = 19,
  hard_light = 20,
  soft_light = 21,
  difference = 22,
  exclusion = 23,
  hue = 24,
  saturation = 25,
  color = 26,
  luminosity = 27,
};

inline constexpr int kCompositeOperatorCount = 28;

// The seven operators only the float kernel implements.
constexpr bool composite_operator_needs_float(CompositeOperator op) {
  switch (op) {
    case CompositeOperator::color_dodge:
    case CompositeOperator::color_burn:
    case CompositeOperator::soft_light:
    case CompositeOperator::hue:
    case CompositeOperator::saturation:
    case CompositeOperator::color:
    case CompositeOperator::luminosity: return true;
    default: return false;
  }
}

// `src_in`, `dst_in`, `src_out` and `dst_atop` change pixels outside the
// shape too.
constexpr bool composite_operator_is_unbounded(CompositeOperator op) {
  return op == CompositeOperator::src_in || op == CompositeOperator::dst_in || op == CompositeOperator::src_out ||
         op == CompositeOperator::dst_atop;
}

// The integer kernel answers the seven float-only operators with zeros.
IntBlock composite_block_int(const IntBlock& dst, const IntBlock& src, CompositeOperator op);
FloatBlock composite_block_float(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op);

// The same formulas one lane at a time, with no vector code.
IntBlock composite_block_int_scalar(const IntBlock& dst, const IntBlock& src, CompositeOperator op);
FloatBlock composite_block_float_scalar(const FloatBlock& dst, const FloatBlock& src, CompositeOperator op);

// One pixel as red, green, blue and alpha lanes (8-bit values, premultiplied).
struct IntPixel {
  uint16_t c[4] = {};
};

// The integer kernel for a single pixel: the same formulas and the same
// zeros for the float-only operators.
IntPixel composite_pixel_int(IntPixel dst, IntPixel src, CompositeOperator op);

}  // namespace plinket::raster
