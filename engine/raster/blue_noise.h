// The blue-noise threshold table of the `blue_noise` dither: each value
// 0..4095 once, neighbours far apart in value, indexed by
// (x mod 64) × 64 + (y mod 64), so that the first 64 entries are column 0.
#pragma once

#include <cstdint>

namespace plinket::raster {

extern const uint16_t BLUE_NOISE_64[64 * 64];

}  // namespace plinket::raster
