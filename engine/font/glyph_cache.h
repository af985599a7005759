// A grid's cache of rendered glyphs: where in which atlas a glyph of a face
// lies once the renderer has drawn it there, keyed by the glyph, the face and
// the render options that change its pixels. Shared by every surface that
// uses the grid, under the grid's lock.
#pragma once

#include <cstddef>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/base/error.h"

namespace plinket::font {

// Offset x is the bitmap's left edge right of the cell's left edge, offset y
// its top edge above the cell's bottom edge (pixels, y up). All zero: nothing
// to draw.
struct Glyph {
  uint32_t width = 0;
  uint32_t height = 0;
  int32_t offset_x = 0;
  int32_t offset_y = 0;
  uint32_t atlas_x = 0;
  uint32_t atlas_y = 0;
  bool color = false;  // in the colour atlas

  friend bool operator==(const Glyph&, const Glyph&) = default;
};

// Bits 0-31 glyph index, 32-47 font index, 48-49 cell width (0 without one),
// 50 thicken, 51-58 thicken strength, 59-60 constraint width.
using GlyphKey = uint64_t;

struct GlyphCacheSlot {
  GlyphKey key = 0;
  Glyph glyph;
  bool used = false;
};

// Linear probing with backward-shift removal; `capacity` is 0 or a power of
// two and `count` stays at or below 80 % of it.
struct GlyphCache {
  GlyphCacheSlot* slots = nullptr;
  size_t capacity = 0;
  size_t count = 0;
};

inline constexpr uint64_t glyph_key_hash(GlyphKey key) { return (key >> 32) ^ (key & 0xFFFFFFFFu); }

std::optional<Glyph> glyph_cache_get(const GlyphCache& cache, GlyphKey key);
// Room for one more key, doubling the table at 80 % load.
// OutOfMemory leaves the cache unchanged.
Result<void> glyph_cache_reserve(GlyphCache& cache, Allocator allocator);
// Needs room (above) when the key is new; an existing key is overwritten.
void glyph_cache_put(GlyphCache& cache, GlyphKey key, Glyph glyph);
void glyph_cache_remove(GlyphCache& cache, GlyphKey key);
void glyph_cache_deinit(GlyphCache& cache, Allocator allocator);

}  // namespace plinket::font
