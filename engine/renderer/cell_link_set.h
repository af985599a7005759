// The cells of the hovered link, which the row build underlines: a set of
// (column, row) pairs that the frame update fills and the rebuild looks up.
#pragma once

#include <cstddef>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::renderer {

// Open addressing; a slot holds the packed pair plus 1, 0 when empty.
// `capacity` is 0 or a power of two, at most half full.
struct CellLinkSet {
  uint64_t* slots = nullptr;
  size_t capacity = 0;
  size_t count = 0;
};

// OutOfMemory leaves the set as it was.
Result<void> cell_link_set_insert(CellLinkSet& set, const Allocator& allocator, uint16_t x, uint32_t y);
bool cell_link_set_contains(const CellLinkSet& set, uint16_t x, uint32_t y);
// Empty, memory kept.
void cell_link_set_clear(CellLinkSet& set);
void cell_link_set_deinit(CellLinkSet& set, const Allocator& allocator);

}  // namespace plinket::renderer
