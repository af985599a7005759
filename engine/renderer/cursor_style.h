// How the cursor is drawn in a frame: the frame update chooses it, the cell
// rebuild draws it.
#pragma once

#include <cstdint>

namespace plinket::renderer {

enum class CursorStyle : uint8_t { block = 0, block_hollow = 1, bar = 2, underline = 3, lock = 4 };

}  // namespace plinket::renderer
