/*
 * An open-addressing hash table from glyph keys to atlas places. Lookup, insertion and removal
 * share one probe, which starts at the key's home slot and walks on to the key or an empty slot.
 * That walk ends only because the table is never full, so room must be reserved before a new key
 * is put in.
 */
#include "engine/font/glyph_cache.h"

namespace plinket::font {

namespace {

// The mask works as a modulo because the capacity is a power of two. Glyph 5 of font 1 hashes to 5
// ^ 1 = 4, the same home as glyph 4 of font 0, so probes compare whole keys.
size_t home(const GlyphCache& cache, GlyphKey key) { return size_t(glyph_key_hash(key)) & (cache.capacity - 1); }

// The slot holding the key, or the empty slot where it would go.
size_t find(const GlyphCache& cache, GlyphKey key) {
  size_t i = home(cache, key);
  while (cache.slots[i].used && cache.slots[i].key != key) i = (i + 1) & (cache.capacity - 1);
  return i;
}

}  // namespace

std::optional<Glyph> glyph_cache_get(const GlyphCache& cache, GlyphKey key) {
  if (cache.capacity == 0) return std::nullopt;
  const GlyphCacheSlot& slot = cache.slots[find(cache, key)];
  if (!slot.used) return std::nullopt;
  return slot.glyph;
}

Result<void> glyph_cache_reserve(GlyphCache& cache, Allocator allocator) {
  // Tests the load with the new key included: 64 slots take 51 keys, since 52 * 5 = 260 exceeds
  // 256.
  if ((cache.count + 1) * 5 <= cache.capacity * 4) return {};
  const size_t capacity = cache.capacity == 0 ? 64 : cache.capacity * 2;
  auto slots = allocator.alloc_array<GlyphCacheSlot>(capacity);
  if (slots.empty()) return fail(Error::OutOfMemory);
  for (auto& slot : slots) slot = {};
  // Starts at count 0 because each put below counts its own key.
  GlyphCache grown{slots.data(), capacity, 0};
  for (size_t i = 0; i < cache.capacity; ++i) {
    if (cache.slots[i].used) glyph_cache_put(grown, cache.slots[i].key, cache.slots[i].glyph);
  }
  // The old table goes only after every entry is copied, so a failed allocation above leaves it
  // intact.
  glyph_cache_deinit(cache, allocator);
  cache = grown;
  return {};
}

void glyph_cache_put(GlyphCache& cache, GlyphKey key, Glyph glyph) {
  GlyphCacheSlot& slot = cache.slots[find(cache, key)];
  if (!slot.used) cache.count += 1;
  slot = {key, glyph, true};
}

void glyph_cache_remove(GlyphCache& cache, GlyphKey key) {
  if (cache.capacity == 0) return;
  const size_t mask = cache.capacity - 1;
  size_t hole = find(cache, key);
  if (!cache.slots[hole].used) return;
  cache.slots[hole] = {};
  cache.count -= 1;
  // Moves back every later entry of the probe chain that the hole would cut off.
  for (size_t i = (hole + 1) & mask; cache.slots[i].used; i = (i + 1) & mask) {
    const size_t want = home(cache, cache.slots[i].key);
    // True when the hole lies between the entry's home and its slot. With the hole at 5, an entry
    // at 6 whose home is 5 moves back, while one at 7 whose home is 7 stays, as a probe from 7
    // would miss it at 5.
    const bool reachable = ((i - want) & mask) >= ((i - hole) & mask);
    if (!reachable) continue;
    cache.slots[hole] = cache.slots[i];
    cache.slots[i] = {};
    hole = i;
  }
}

void glyph_cache_deinit(GlyphCache& cache, Allocator allocator) {
  allocator.free(cache.slots, sizeof(GlyphCacheSlot) * cache.capacity, alignof(GlyphCacheSlot));
  // Back to capacity 0, so a later get finds nothing and a reserve starts anew.
  cache = {};
}

}  // namespace plinket::font
