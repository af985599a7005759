// What the padding around the grid is painted with ("window-padding-color"):
// read by the renderer's configuration snapshot and by the cell rebuild.
#pragma once

#include <cstdint>

namespace plinket::runtime {

// "background", "extend", "extend-always", in the setting's order.
enum class PaddingColor : uint8_t { background = 0, extend = 1, extend_always = 2 };

}  // namespace plinket::runtime
