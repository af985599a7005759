/*
 * Keeps one bit per column for the tab stops, split between a fixed inline array and a heap array
 * for wide grids. Setting, clearing and reading check the column against the grid's width before
 * finding its byte. The heap part belongs to the stops and must be freed with the allocator that
 * made it.
 */
#include "engine/terminal/screen/tab_stops.h"

#include <cstring>

namespace plinket::terminal {

namespace {

// The column must be below cols, or the index runs past the heap array.
uint8_t* byte_of(TabStops& stops, uint64_t col) {
  uint64_t byte = col / 8;
  return byte < sizeof(stops.inline_bits) ? &stops.inline_bits[byte] : &stops.heap[byte - sizeof(stops.inline_bits)];
}

}  // namespace

Result<TabStops> tab_stops_init(const Allocator& allocator, uint16_t cols) {
  TabStops stops;
  stops.cols = cols;
  if (cols > kTabStopsInlineColumns) {
    // Rounds up to whole bytes: 513 to 520 columns need one, 521 need two.
    size_t bytes = (cols - kTabStopsInlineColumns + 7) / 8;
    stops.heap = allocator.alloc_array<uint8_t>(bytes);
    if (stops.heap.empty()) return fail(Error::OutOfMemory);
  }
  tab_stops_reset(stops);
  return stops;
}

void tab_stops_deinit(TabStops& stops, const Allocator& allocator) {
  allocator.free_array(stops.heap);
  stops.heap = {};
}

void tab_stops_clear_all(TabStops& stops) {
  std::memset(stops.inline_bits, 0, sizeof(stops.inline_bits));
  if (!stops.heap.empty()) std::memset(stops.heap.data(), 0, stops.heap.size());
}

void tab_stops_reset(TabStops& stops) {
  tab_stops_clear_all(stops);
  // With 80 columns the stops run from 8 to 72; with 10 the only one is 8.
  for (uint64_t col = kTabStopInterval; col + 2 <= stops.cols; col += kTabStopInterval) tab_stops_set(stops, col);
}

void tab_stops_set(TabStops& stops, uint64_t col) {
  if (col < stops.cols) *byte_of(stops, col) |= static_cast<uint8_t>(1u << (col % 8));
}

void tab_stops_unset(TabStops& stops, uint64_t col) {
  if (col < stops.cols) *byte_of(stops, col) &= static_cast<uint8_t>(~(1u << (col % 8)));
}

bool tab_stops_get(const TabStops& stops, uint64_t col) {
  if (col >= stops.cols) return false;
  uint64_t byte = col / 8;
  uint8_t bits = byte < sizeof(stops.inline_bits) ? stops.inline_bits[byte] : stops.heap[byte - sizeof(stops.inline_bits)];
  return (bits >> (col % 8) & 1) != 0;
}

}  // namespace plinket::terminal
