/*
 * Keeps copies of shaped runs in small buckets, where position stands for age: a hit or a new
 * entry goes to the end, and eviction takes the front. The cache owns the copies, and a lookup
 * hands out a view of them, not another copy.
 */
#include "engine/renderer/shaping_cache.h"

#include <algorithm>

namespace plinket::renderer {

namespace {

ShapingCacheBucket& bucket_of(ShapingCache& cache, uint64_t hash) { return cache.buckets[hash & 0xFF]; }

// The free needs the allocated size, so count must still match the array.
void free_entry(ShapingCacheEntry& entry, const Allocator& allocator) {
  allocator.free(entry.cells, sizeof(font::ShapedCell) * entry.count, alignof(font::ShapedCell));
  entry = {};
}

}  // namespace

// The span stays valid until its entry is evicted or the cache cleared; reordering moves entries,
// not their cells.
std::optional<std::span<const font::ShapedCell>> shaping_cache_get(ShapingCache& cache, uint64_t hash) {
  ShapingCacheBucket& bucket = bucket_of(cache, hash);
  auto* begin = bucket.entries.begin();
  auto* end = begin + bucket.count;
  auto* hit = std::find_if(begin, end, [&](const ShapingCacheEntry& e) { return e.hash == hash; });
  if (hit == end) return std::nullopt;
  // With A B C D and a hit on B, the order becomes A C D B, so the hit is now read from the end.
  std::rotate(hit, hit + 1, end);
  const ShapingCacheEntry& newest = *(end - 1);
  return std::span<const font::ShapedCell>(newest.cells, newest.count);
}

Result<void> shaping_cache_put(ShapingCache& cache, const Allocator& allocator, uint64_t hash,
                               std::span<const font::ShapedCell> cells) {
  // Copying comes before any eviction, so a failed allocation changes nothing. An empty run is
  // stored as null with count 0, and later hits as an empty span.
  font::ShapedCell* copy = nullptr;
  if (!cells.empty()) {
    copy = allocator.alloc_array<font::ShapedCell>(cells.size()).data();
    if (copy == nullptr) return fail(Error::OutOfMemory);
    std::copy(cells.begin(), cells.end(), copy);
  }
  ShapingCacheBucket& bucket = bucket_of(cache, hash);
  if (bucket.count == bucket.entries.size()) {
    free_entry(bucket.entries[0], allocator);
    // The freed slot moves to index 7, where the new entry goes.
    std::rotate(bucket.entries.begin(), bucket.entries.begin() + 1, bucket.entries.end());
    bucket.count -= 1;
  }
  bucket.entries[bucket.count++] = {hash, copy, cells.size()};
  return {};
}

void shaping_cache_clear(ShapingCache& cache, const Allocator& allocator) {
  for (ShapingCacheBucket& bucket : cache.buckets) {
    for (uint8_t i = 0; i < bucket.count; ++i) free_entry(bucket.entries[i], allocator);
    bucket.count = 0;
  }
}

}  // namespace plinket::renderer
