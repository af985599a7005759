// The drawable size of a surface: the host's size and the size record, the
// grid that fits inside the padding, and the resize handed to the io
// thread (terminal and pty) and to the renderer.
#pragma once

#include <cstdint>

#include "engine/base/surface_size.h"

namespace plinket::runtime {

struct Surface;

struct SurfaceGridEstimate {
  uint32_t columns = 0;  // may be 0
  uint32_t rows = 0;
};

// truncate((width − paddings, 0 when negative) ÷ cell width), and so for rows.
SurfaceGridEstimate surface_grid_estimate(const SurfaceSize& size);

// Stores the size (balancing the padding when configured), warns of a very
// small grid with padding, then resizes the io thread and the renderer.
void surface_resize(Surface& surface, uint32_t width, uint32_t height);

// The balanced paddings of `size` from configured pixels; kept apart from
// the resize because the two padding records share a name.
void surface_resize_balance(SurfaceSize& size, uint32_t top, uint32_t bottom, uint32_t left, uint32_t right,
                            uint8_t balance);

}  // namespace plinket::runtime
