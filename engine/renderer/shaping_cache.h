// The renderer's cache of shaping results across frames and rows: equal
// runs hash alike, so a run met again is not shaped again. 256 buckets by
// the hash's low byte, each holding up to 8 runs in order of use.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <span>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/font/shaper.h"

namespace plinket::renderer {

struct ShapingCacheEntry {
  uint64_t hash = 0;
  font::ShapedCell* cells = nullptr;  // owned
  size_t count = 0;
};

// Within a bucket, entries [0, count) run from the least to the most
// recently used.
struct ShapingCacheBucket {
  std::array<ShapingCacheEntry, 8> entries{};
  uint8_t count = 0;
};

struct ShapingCache {
  std::array<ShapingCacheBucket, 256> buckets{};
};

// A hit becomes the bucket's most recent entry.
std::optional<std::span<const font::ShapedCell>> shaping_cache_get(ShapingCache& cache, uint64_t hash);
// Stores a copy as the most recent entry, evicting the least recent of a
// full bucket. OutOfMemory leaves the cache unchanged.
Result<void> shaping_cache_put(ShapingCache& cache, const Allocator& allocator, uint64_t hash,
                               std::span<const font::ShapedCell> cells);
// Every entry freed; the cache is empty after.
void shaping_cache_clear(ShapingCache& cache, const Allocator& allocator);

}  // namespace plinket::renderer
