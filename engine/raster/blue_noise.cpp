/*
 * Defines the 4096 thresholds; the header's extern declaration gives the const table external
 * linkage.
 */
#include "engine/raster/blue_noise.h"

namespace plinket::raster {

const uint16_t BLUE_NOISE_64[64 * 64] = {
#include "engine/raster/blue_noise_64.inc"
};

}  // namespace plinket::raster
