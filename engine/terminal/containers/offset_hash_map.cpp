/*
 * Implements a fixed-capacity hash map whose entries live at offsets inside a caller's block.
 * Lookups and checked insertions share one linear probe, which ends at the key or at the first
 * empty slot. Removal closes the gap it makes, because a stray empty slot would hide the entries
 * behind it. The entry count in the block must change together with the metadata.
 */
#include "engine/terminal/containers/offset_hash_map.h"

namespace plinket::terminal {

namespace {

uint64_t align_up(uint64_t value, uint64_t alignment) {
  return (value + alignment - 1) / alignment * alignment;
}

// The top 7 hash bits, while the home slot comes from the low bits. The set high bit keeps a used
// slot from ever reading as 0, which means empty.
uint8_t used_metadata(uint64_t hash) { return static_cast<uint8_t>(0x80 | (hash >> 57)); }

const uint32_t* keys_of(const OffsetMapHeader& map, const uint8_t* block) {
  return reinterpret_cast<const uint32_t*>(block + map.keys_offset);
}
uint32_t* keys_of(const OffsetMapHeader& map, uint8_t* block) {
  return reinterpret_cast<uint32_t*>(block + map.keys_offset);
}

// The matching slot, or the empty slot where the probe stopped.
struct Probe {
  uint32_t slot = 0;
  bool found = false;
  bool stopped = false;
};

Probe probe(const OffsetMapHeader& map, const uint8_t* block, uint32_t key) {
  uint64_t hash = offset_map_hash(key);
  uint8_t wanted = used_metadata(hash);
  uint32_t mask = map.capacity - 1;
  const uint8_t* metadata = block + map.metadata_offset;
  const uint32_t* keys = keys_of(map, block);
  uint32_t slot = static_cast<uint32_t>(hash) & mask;
  for (uint32_t i = 0; i < map.capacity; ++i) {
    uint8_t meta = metadata[slot];
    if (meta == 0) return Probe{slot, false, true};
    // The fingerprint is compared first, so most other keys are passed over without reading them.
    if (meta == wanted && keys[slot] == key) return Probe{slot, true, true};
    slot = (slot + 1) & mask;
  }
  // A full circle without an empty slot: absent, and nowhere to insert.
  return Probe{};
}

}  // namespace

OffsetMapLayout offset_map_layout(uint64_t capacity, uint64_t value_size, uint64_t value_align) {
  OffsetMapLayout layout;
  layout.capacity = capacity;
  layout.metadata_start = 4;
  // For capacity 16 with 2-byte values, keys start at 20, values at 84 and the region is 116 bytes
  // long.
  layout.keys_start = align_up(4 + capacity, 4);
  layout.values_start = align_up(layout.keys_start + 4 * capacity, value_align);
  layout.total_size = align_up(layout.values_start + value_size * capacity, 4);
  return layout;
}

std::optional<uint32_t> offset_map_find(const OffsetMapHeader& map, const uint8_t* block,
                                        uint32_t key) {
  // Capacity is tested first: a default header has metadata offset 0, and its count would lie
  // before the block.
  if (map.capacity == 0 || offset_map_count(map, block) == 0) return std::nullopt;
  Probe found = probe(map, block, key);
  if (!found.found) return std::nullopt;
  return found.slot;
}

Result<OffsetMapPut> offset_map_get_or_put(const OffsetMapHeader& map, uint8_t* block,
                                           uint32_t key) {
  if (map.capacity == 0) return fail(Error::OutOfMemory);
  uint32_t& count = offset_map_count(map, block);
  Probe found = probe(map, block, key);
  if (found.found) return OffsetMapPut{found.slot, true};
  // Checked after the probe, so a key already present is still found when the map is at its limit.
  if (count >= offset_map_limit(map) || !found.stopped) return fail(Error::OutOfMemory);
  block[map.metadata_offset + found.slot] = used_metadata(offset_map_hash(key));
  keys_of(map, block)[found.slot] = key;
  ++count;
  return OffsetMapPut{found.slot, false};
}

uint32_t offset_map_insert_slot(const OffsetMapHeader& map, uint8_t* block, uint32_t key) {
  uint64_t hash = offset_map_hash(key);
  uint32_t mask = map.capacity - 1;
  uint8_t* metadata = block + map.metadata_offset;
  uint32_t slot = static_cast<uint32_t>(hash) & mask;
  while (metadata[slot] != 0) slot = (slot + 1) & mask;
  metadata[slot] = used_metadata(hash);
  keys_of(map, block)[slot] = key;
  ++offset_map_count(map, block);
  return slot;
}

bool offset_map_remove(const OffsetMapHeader& map, uint8_t* block, uint32_t key,
                       uint32_t value_size) {
  std::optional<uint32_t> found = offset_map_find(map, block, key);
  if (!found) return false;
  uint32_t mask = map.capacity - 1;
  uint8_t* metadata = block + map.metadata_offset;
  uint32_t* keys = keys_of(map, block);
  uint8_t* values = block + map.values_offset;
  // Walks the cluster after the removed entry and pulls back each one that may move. With capacity
  // 16 and three keys homed at 15 in slots 15, 0 and 1, removing the first moves the others to 15
  // and 0 and clears slot 1. An entry already in its home slot has distance 0 and stays.
  uint32_t hole = *found;
  uint32_t next = hole;
  for (uint32_t step = 1; step < map.capacity; ++step) {
    next = (next + 1) & mask;
    if (metadata[next] == 0) break;
    uint32_t home = static_cast<uint32_t>(offset_map_hash(keys[next])) & mask;
    // The entry may fill the hole when the hole lies on its probe path.
    if (((hole - home) & mask) < ((next - home) & mask)) {
      metadata[hole] = metadata[next];
      keys[hole] = keys[next];
      std::memcpy(values + size_t{hole} * value_size, values + size_t{next} * value_size,
                  value_size);
      hole = next;
    }
  }
  metadata[hole] = 0;
  keys[hole] = 0;
  std::memset(values + size_t{hole} * value_size, 0, value_size);
  --offset_map_count(map, block);
  return true;
}

}  // namespace plinket::terminal
