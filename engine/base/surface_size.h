// The size record of a surface: what the host's view measures and the font's
// cells, in pixels. The surface owns it; the io and renderer threads and the
// crash context read it.
#pragma once

#include <cstdint>

namespace plinket::runtime {

struct SurfaceSize {
  uint32_t screen_width = 0;
  uint32_t screen_height = 0;
  uint32_t cell_width = 0;
  uint32_t cell_height = 0;
  uint32_t padding_top = 0;
  uint32_t padding_bottom = 0;
  uint32_t padding_right = 0;
  uint32_t padding_left = 0;
};

}  // namespace plinket::runtime
