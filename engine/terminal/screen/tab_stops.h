// The tab stops of a terminal: one bit per column, the first 512 columns
// inline and the rest in a heap array sized for the grid's width.
#pragma once

#include <cstdint>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::terminal {

inline constexpr uint32_t kTabStopsInlineColumns = 512;
inline constexpr uint32_t kTabStopInterval = 8;

// Column c is bit c % 8 of byte c / 8; bytes from 64 on are heap[c / 8 - 64].
// `heap` holds ceil((cols - 512) / 8) bytes, none for 512 columns or fewer.
struct TabStops {
  uint64_t cols = 0;
  uint8_t inline_bits[kTabStopsInlineColumns / 8] = {};
  std::span<uint8_t> heap;
};

// The default stops for `cols` columns. OutOfMemory when the heap part
// cannot be allocated.
Result<TabStops> tab_stops_init(const Allocator& allocator, uint16_t cols);
void tab_stops_deinit(TabStops& stops, const Allocator& allocator);

// Every 8th column from 8 up to cols - 2; column 0 and the last column
// never, so 9 columns or fewer have none.
void tab_stops_reset(TabStops& stops);
void tab_stops_clear_all(TabStops& stops);

// Columns outside the grid are ignored (and read as no stop).
void tab_stops_set(TabStops& stops, uint64_t col);
void tab_stops_unset(TabStops& stops, uint64_t col);
bool tab_stops_get(const TabStops& stops, uint64_t col);

}  // namespace plinket::terminal
