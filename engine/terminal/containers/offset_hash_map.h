// The in-page hash map from a cell's byte offset (u32) to a value, laid out
// inside the page block: a u32 entry count, one metadata byte per slot
// (0 empty, else 0x80 | 7-bit fingerprint), the keys, then the values.
// Linear probing, no tombstones: removal shifts later entries back. The map
// never grows; the grapheme map and the hyperlink map are its two uses.
#pragma once

#include <cstdint>
#include <cstring>
#include <optional>

#include "engine/base/error.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::terminal {

// Absolute offsets in the block; the count lives in the 4 bytes before
// the metadata. Capacity is a power of two or 0.
struct OffsetMapHeader {
  uint32_t metadata_offset = 0;
  uint32_t keys_offset = 0;
  uint32_t values_offset = 0;
  uint32_t capacity = 0;
};

// Offsets of one map region, relative to its start, for a capacity.
struct OffsetMapLayout {
  uint64_t capacity = 0;
  uint64_t metadata_start = 0;
  uint64_t keys_start = 0;
  uint64_t values_start = 0;
  uint64_t total_size = 0;
};

OffsetMapLayout offset_map_layout(uint64_t capacity, uint64_t value_size, uint64_t value_align);

inline uint64_t offset_map_hash(uint32_t key) { return wyhash_u32(key); }

// Entries a get-or-put accepts before it refuses new keys (80 %).
inline uint32_t offset_map_limit(const OffsetMapHeader& map) {
  return static_cast<uint32_t>(uint64_t{map.capacity} * 80 / 100);
}

inline uint32_t& offset_map_count(const OffsetMapHeader& map, uint8_t* block) {
  return *reinterpret_cast<uint32_t*>(block + map.metadata_offset - 4);
}
inline uint32_t offset_map_count(const OffsetMapHeader& map, const uint8_t* block) {
  uint32_t count;
  std::memcpy(&count, block + map.metadata_offset - 4, 4);
  return count;
}

// The slot that holds the key, if any.
std::optional<uint32_t> offset_map_find(const OffsetMapHeader& map, const uint8_t* block,
                                        uint32_t key);

struct OffsetMapPut {
  uint32_t slot = 0;
  bool existed = false;
};

// Finds the key or claims a slot for it (value left for the caller). Fails
// with OutOfMemory for capacity 0, or for a new key once the map holds 80 %.
Result<OffsetMapPut> offset_map_get_or_put(const OffsetMapHeader& map, uint8_t* block,
                                           uint32_t key);

// Claims the first free slot of the key's probe run for a key known to be
// absent; the caller has checked that count < capacity.
uint32_t offset_map_insert_slot(const OffsetMapHeader& map, uint8_t* block, uint32_t key);

// Removes the key with backward shift; value_size bytes move with each entry.
bool offset_map_remove(const OffsetMapHeader& map, uint8_t* block, uint32_t key,
                       uint32_t value_size);

template <typename V>
V* offset_map_value(const OffsetMapHeader& map, uint8_t* block, uint32_t slot) {
  return reinterpret_cast<V*>(block + map.values_offset) + slot;
}
template <typename V>
const V* offset_map_value(const OffsetMapHeader& map, const uint8_t* block, uint32_t slot) {
  return reinterpret_cast<const V*>(block + map.values_offset) + slot;
}

template <typename V>
V* offset_map_get(const OffsetMapHeader& map, uint8_t* block, uint32_t key) {
  std::optional<uint32_t> slot = offset_map_find(map, block, key);
  return slot ? offset_map_value<V>(map, block, *slot) : nullptr;
}
template <typename V>
const V* offset_map_get(const OffsetMapHeader& map, const uint8_t* block, uint32_t key) {
  std::optional<uint32_t> slot = offset_map_find(map, block, key);
  return slot ? offset_map_value<V>(map, block, *slot) : nullptr;
}

// Moves the entry of `from`, if any, to the key `to`, which is absent: the
// removal just made room, so the insertion cannot fail.
template <typename V>
void offset_map_rekey(const OffsetMapHeader& map, uint8_t* block, uint32_t from, uint32_t to) {
  const V* found = offset_map_get<V>(map, block, from);
  if (found == nullptr) return;
  V value = *found;
  offset_map_remove(map, block, from, sizeof(V));
  uint32_t slot = offset_map_insert_slot(map, block, to);
  *offset_map_value<V>(map, block, slot) = value;
}

}  // namespace plinket::terminal
