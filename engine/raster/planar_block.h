// The planar layout in which 16 pixels travel through the compositor: four
// channel arrays of 16 lanes (channel 0, 1, 2, alpha; red, green, blue for
// RGB data, hue, saturation, lightness for HSL), lane i of each belonging
// to pixel i.
#pragma once

#include <cstdint>

namespace plinket::raster {

inline constexpr int kLanes = 16;

// 8-bit values in 16-bit lanes, colour premultiplied.
struct IntBlock {
  alignas(16) uint16_t c[4][kLanes] = {};
};

// Single precision, nominally 0..1.
struct FloatBlock {
  alignas(16) float c[4][kLanes] = {};
};

}  // namespace plinket::raster
