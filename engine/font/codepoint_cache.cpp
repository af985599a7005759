/*
 * Keeps the table by linear probing: a key's path starts at its home slot and runs forward,
 * wrapping, until the key or an empty slot. Lookup, insertion and removal share that walk, and
 * removal leaves a marker so that paths across the slot stay whole. Insertion does not grow the
 * table, so codepoint_cache_reserve has to come before a put of a new key.
 */
#include "engine/font/codepoint_cache.h"

namespace plinket::font {

namespace {

// Folding in the high word spreads the variants of one codepoint over different slots. With
// capacity 8, codepoint 0x41 and high word 1 give 0x40, so slot 0, while high word 0 gives slot 1.
size_t home_of(const CodepointCache& cache, uint64_t key) {
  return static_cast<size_t>((key & 0xFFFFFFFF) ^ (key >> 32)) & (cache.capacity - 1);
}

// The slot holding the key, else the first free slot on its probe path
// (removed slots are reused); null when the table is empty.
CodepointCacheSlot* find(const CodepointCache& cache, uint64_t key, bool* found) {
  *found = false;
  if (cache.capacity == 0) return nullptr;
  CodepointCacheSlot* reusable = nullptr;
  for (size_t i = home_of(cache, key), probes = 0; probes < cache.capacity; i = (i + 1) & (cache.capacity - 1), ++probes) {
    CodepointCacheSlot& slot = cache.slots[i];
    if (slot.state == CodepointCacheState::empty) return reusable != nullptr ? reusable : &slot;
    if (slot.state == CodepointCacheState::removed) {
      if (reusable == nullptr) reusable = &slot;
      // The key may still lie further along, so the walk goes on past a removed slot.
      continue;
    }
    if (slot.key == key) {
      *found = true;
      return &slot;
    }
  }
  return reusable;
}

// Integer form of the 80 % limit: at capacity 8, 6 slots fit (30 <= 32) and 7 do not (35).
bool fits(size_t used, size_t capacity) { return used * 5 <= capacity * 4; }

}  // namespace

std::optional<std::optional<FontIndex>> codepoint_cache_get(const CodepointCache& cache, uint64_t key) {
  bool found = false;
  const CodepointCacheSlot* slot = find(cache, key, &found);
  if (!found) return std::nullopt;
  if (slot->state == CodepointCacheState::none) return std::optional<FontIndex>();
  return std::optional<FontIndex>(slot->index);
}

Result<void> codepoint_cache_reserve(CodepointCache& cache, Allocator allocator, size_t additional) {
  // The test counts removed slots but the new size does not, so a table clogged by removals is
  // rebuilt without growing. With capacity 8, used 6, count 2 and one more key, 7 fails but 3
  // fits, and the new table has 8 slots again.
  if (cache.capacity != 0 && fits(cache.used + additional, cache.capacity)) return {};
  size_t capacity = cache.capacity == 0 ? 8 : cache.capacity;
  while (!fits(cache.count + additional, capacity)) capacity *= 2;
  std::span<CodepointCacheSlot> slots = allocator.alloc_array<CodepointCacheSlot>(capacity);
  if (slots.empty()) return fail(Error::OutOfMemory);
  for (CodepointCacheSlot& slot : slots) slot = {};
  CodepointCache grown{.slots = slots.data(), .capacity = capacity};
  for (size_t i = 0; i < cache.capacity; ++i) {
    const CodepointCacheSlot& slot = cache.slots[i];
    if (slot.state == CodepointCacheState::none) codepoint_cache_put(grown, slot.key, std::nullopt);
    if (slot.state == CodepointCacheState::index) codepoint_cache_put(grown, slot.key, slot.index);
  }
  codepoint_cache_deinit(cache, allocator);
  cache = grown;
  return {};
}

void codepoint_cache_put(CodepointCache& cache, uint64_t key, std::optional<FontIndex> value) {
  bool found = false;
  CodepointCacheSlot* slot = find(cache, key, &found);
  if (!found) {
    // A reused removed slot is already part of used.
    if (slot->state == CodepointCacheState::empty) cache.used += 1;
    cache.count += 1;
  }
  *slot = {.key = key,
           .index = value.value_or(0),
           .state = value ? CodepointCacheState::index : CodepointCacheState::none};
}

void codepoint_cache_remove(CodepointCache& cache, uint64_t key) {
  bool found = false;
  CodepointCacheSlot* slot = find(cache, key, &found);
  if (!found) return;
  // Marking it empty would cut off keys that were placed beyond it, so used stays as it is.
  slot->state = CodepointCacheState::removed;
  cache.count -= 1;
}

void codepoint_cache_deinit(CodepointCache& cache, Allocator allocator) {
  allocator.free_array(std::span<CodepointCacheSlot>(cache.slots, cache.capacity));
  cache = {};
}

}  // namespace plinket::font
