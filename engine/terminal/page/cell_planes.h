// Cells as byte planes, for compression: in each run of 64 cells, the
// first bytes of all 64, then the second bytes, and so on. A cell's bytes
// differ from each other (text, style, flags) while the same byte of cells
// side by side mostly repeats, which a byte-matching compressor can use.
// Cells after the last whole run of 64 stay as they are.
#pragma once

#include <cstddef>
#include <cstdint>

namespace plinket::terminal {

inline constexpr size_t kCellPlaneRun = 256;

// Both in place, over `count` cells of 8 bytes from `cells`; join undoes split.
void cell_planes_split(uint8_t* cells, size_t count);
void cell_planes_join(uint8_t* cells, size_t count);

}  // namespace plinket::terminal
