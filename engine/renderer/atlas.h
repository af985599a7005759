// Packing glyph bitmaps into a grid's atlases: a skyline of nodes, each the
// lowest free height over a stretch of columns, placed bottom-left first;
// doubling an atlas that is full; and copying a bitmap into a reserved
// region. The caller holds the grid's lock exclusively for all of it.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/shared_grid.h"

namespace plinket::renderer {

struct AtlasRegion {
  uint32_t x = 0;
  uint32_t y = 0;
  uint32_t width = 0;
  uint32_t height = 0;

  friend bool operator==(const AtlasRegion&, const AtlasRegion&) = default;
};

uint32_t atlas_depth(const font::Atlas& atlas);

// A free region of that size; an empty size takes no space. The node list
// comes from the allocator the atlas was made with. Errors: AtlasFull,
// OutOfMemory (the atlas unchanged).
Result<AtlasRegion> atlas_reserve(font::Atlas& atlas, const Allocator& allocator, uint32_t width, uint32_t height);

// The old pixels stay where they were, the new area joins the skyline; the
// modified and resized counters advance. Errors: OutOfMemory (unchanged).
Result<void> atlas_grow(font::Atlas& atlas, const Allocator& allocator, uint32_t size);

// Copies `region.height` rows of `region.width` pixels, `stride` bytes
// apart, into the region and advances the modified counter.
void atlas_write(font::Atlas& atlas, const AtlasRegion& region, const uint8_t* pixels, size_t stride);

}  // namespace plinket::renderer
