/*
 * Insert and lookup for a hash set with linear probing: both pack the pair into a nonzero key and
 * walk from its hashed slot to that key or the first empty slot.
 */
#include "engine/renderer/cell_link_set.h"

#include <algorithm>

namespace plinket::renderer {

namespace {

// The added 1 keeps cell (0, 0) apart from an empty slot: it packs to 1, and (3, 2) to 2 * 65536 +
// 3 + 1 = 131076.
uint64_t packed(uint16_t x, uint32_t y) { return ((uint64_t{y} << 16) | x) + 1; }

// Needs a capacity above 0; the half-full limit leaves an empty slot to end the walk.
size_t slot_for(const CellLinkSet& set, uint64_t key) {
  size_t i = size_t((key * 0x9E3779B97F4A7C15ull) >> 20) & (set.capacity - 1);
  while (set.slots[i] != 0 && set.slots[i] != key) i = (i + 1) & (set.capacity - 1);
  return i;
}

}  // namespace

Result<void> cell_link_set_insert(CellLinkSet& set, const Allocator& allocator, uint16_t x, uint32_t y) {
  // With 64 slots the 33rd insert doubles the table, even if its cell is already in.
  if ((set.count + 1) * 2 > set.capacity) {
    const size_t capacity = set.capacity == 0 ? 64 : set.capacity * 2;
    auto slots = allocator.alloc_array<uint64_t>(capacity);
    if (slots.empty()) return fail(Error::OutOfMemory);
    std::fill(slots.begin(), slots.end(), 0);
    CellLinkSet grown{slots.data(), capacity, set.count};
    for (size_t i = 0; i < set.capacity; ++i) {
      if (set.slots[i] != 0) grown.slots[slot_for(grown, set.slots[i])] = set.slots[i];
    }
    cell_link_set_deinit(set, allocator);
    set = grown;
  }
  uint64_t& slot = set.slots[slot_for(set, packed(x, y))];
  if (slot == 0) set.count += 1;
  slot = packed(x, y);
  return {};
}

bool cell_link_set_contains(const CellLinkSet& set, uint16_t x, uint32_t y) {
  // Also covers a set never filled, which has no slots to probe.
  if (set.count == 0) return false;
  return set.slots[slot_for(set, packed(x, y))] != 0;
}

void cell_link_set_clear(CellLinkSet& set) {
  std::fill_n(set.slots, set.capacity, 0);
  set.count = 0;
}

void cell_link_set_deinit(CellLinkSet& set, const Allocator& allocator) {
  allocator.free(set.slots, sizeof(uint64_t) * set.capacity, alignof(uint64_t));
  set = {};
}

}  // namespace plinket::renderer
