// The grid a surface's size gives: the pixels left inside its padding and
// the whole cells that fit there, at least one each way.
#pragma once

#include <cstdint>

#include "engine/base/surface_size.h"

namespace plinket::termio {

struct SurfaceGrid {
  uint32_t width_px = 0;  // inside the padding, 0 when the padding is larger
  uint32_t height_px = 0;
  uint16_t columns = 1;
  uint16_t rows = 1;
};

SurfaceGrid surface_grid(const runtime::SurfaceSize& size);

}  // namespace plinket::termio
