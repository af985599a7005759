// An insertion-ordered hash map of small trivially copyable keys and values,
// with memory from an allocator passed on every call. Entries live in one
// block as two columns (all values, then all keys), so scans walk dense
// arrays; a lookup index is built once the map holds more than 8 entries
// (smaller maps are searched linearly). The index is one allocation whose
// first byte is the base-2 logarithm of its slot count; a slot is an entry
// position and its distance from the home slot, both u8 below 2^9 slots,
// u16 below 2^17, else u32.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <optional>
#include <span>
#include <type_traits>

#include "engine/base/allocator.h"
#include "engine/base/error.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::terminal {

inline constexpr uint32_t kIndexedMapLinearLimit = 8;

// The default key functions: keys are hashed and compared as bytes. A map
// whose keys have an equality of their own (case-folded text, say) names a
// record with the same two static functions instead.
template <typename K>
struct IndexedMapBytes {
  static_assert(std::has_unique_object_representations_v<K>, "keys are hashed and compared as bytes");
  static uint64_t hash(const K& key) { return wyhash(&key, sizeof(K)); }
  static bool equal(const K& a, const K& b) { return std::memcmp(&a, &b, sizeof(K)) == 0; }
};

// Invariants: count <= capacity; block holds `capacity` values followed by
// `capacity` keys; the index, when present, names every entry exactly once,
// and it is present whenever an insertion left more than 8 entries. Keys
// equal under F::equal have equal F::hash.
template <typename K, typename V, typename F = IndexedMapBytes<K>>
struct IndexedMap {
  static_assert(std::is_trivially_copyable_v<K> && std::is_trivially_copyable_v<V>);

  uint8_t* block = nullptr;
  uint32_t count = 0;
  uint32_t capacity = 0;
  uint8_t* index = nullptr;
};

namespace indexed_map_detail {

inline constexpr size_t kIndexHeaderBytes = 8;

inline size_t align_up(size_t value, size_t alignment) { return (value + alignment - 1) / alignment * alignment; }

template <typename K, typename V>
size_t keys_offset(uint32_t capacity) {
  return align_up(sizeof(V) * capacity, alignof(K));
}

template <typename K, typename V>
size_t block_bytes(uint32_t capacity) {
  return keys_offset<K, V>(capacity) + sizeof(K) * capacity;
}

inline constexpr size_t kBlockAlign = 16;

template <typename I>
struct Slot {
  I entry;
  I distance;
};

inline size_t slot_bytes(uint8_t log2) { return log2 < 9 ? 2 : log2 < 17 ? 4 : 8; }
inline size_t index_bytes(uint8_t log2) { return kIndexHeaderBytes + (size_t{1} << log2) * slot_bytes(log2); }

// Calls f with a value of the slot's integer type for the index's width.
template <typename F>
decltype(auto) with_slot_type(uint8_t log2, F&& f) {
  if (log2 < 9) return f(uint8_t{});
  if (log2 < 17) return f(uint16_t{});
  return f(uint32_t{});
}

template <typename I>
Slot<I>* slots_of(uint8_t* index) {
  return reinterpret_cast<Slot<I>*>(index + kIndexHeaderBytes);
}

// Robin Hood insertion of entry `entry` with the given hash.
template <typename I>
void index_insert(uint8_t* index, uint64_t hash, uint32_t entry) {
  uint8_t log2 = index[0];
  uint64_t mask = (uint64_t{1} << log2) - 1;
  Slot<I>* slots = slots_of<I>(index);
  Slot<I> carried{static_cast<I>(entry), 0};
  for (uint64_t at = hash & mask;; at = (at + 1) & mask) {
    Slot<I>& slot = slots[at];
    if (slot.entry == static_cast<I>(~I{0})) {
      slot = carried;
      return;
    }
    if (slot.distance < carried.distance) std::swap(slot, carried);
    ++carried.distance;
  }
}

// The slot that names `entry`; the entry is in the index.
template <typename I>
uint64_t index_slot_of(uint8_t* index, uint64_t hash, uint32_t entry) {
  uint64_t mask = (uint64_t{1} << index[0]) - 1;
  Slot<I>* slots = slots_of<I>(index);
  uint64_t at = hash & mask;
  while (slots[at].entry != static_cast<I>(entry)) at = (at + 1) & mask;
  return at;
}

// Backward-shift deletion of the slot.
template <typename I>
void index_remove_slot(uint8_t* index, uint64_t at) {
  uint64_t mask = (uint64_t{1} << index[0]) - 1;
  Slot<I>* slots = slots_of<I>(index);
  const I empty = static_cast<I>(~I{0});
  for (;;) {
    uint64_t next = (at + 1) & mask;
    if (slots[next].entry == empty || slots[next].distance == 0) break;
    slots[at] = Slot<I>{slots[next].entry, static_cast<I>(slots[next].distance - 1)};
    at = next;
  }
  slots[at] = Slot<I>{empty, 0};
}

// The slot count for `count` entries at most 60 % full, at least 16.
inline uint8_t index_log2_for(uint32_t count) {
  uint64_t wanted = std::max<uint64_t>(16, (uint64_t{count} * 5 + 2) / 3);
  return static_cast<uint8_t>(std::countr_zero(std::bit_ceil(wanted)));
}

}  // namespace indexed_map_detail

template <typename K, typename V, typename F>
std::span<V> indexed_map_values(IndexedMap<K, V, F>& map) {
  return {reinterpret_cast<V*>(map.block), map.count};
}
template <typename K, typename V, typename F>
std::span<const V> indexed_map_values(const IndexedMap<K, V, F>& map) {
  return {reinterpret_cast<const V*>(map.block), map.count};
}
template <typename K, typename V, typename F>
std::span<const K> indexed_map_keys(const IndexedMap<K, V, F>& map) {
  using namespace indexed_map_detail;
  if (map.block == nullptr) return {};
  return {reinterpret_cast<const K*>(map.block + keys_offset<K, V>(map.capacity)), map.count};
}

// The position of the key's entry, or none.
template <typename K, typename V, typename F>
std::optional<uint32_t> indexed_map_find(const IndexedMap<K, V, F>& map, const K& key) {
  using namespace indexed_map_detail;
  std::span<const K> keys = indexed_map_keys(map);
  if (map.index == nullptr) {
    for (uint32_t i = 0; i < map.count; ++i) {
      if (F::equal(keys[i], key)) return i;
    }
    return std::nullopt;
  }
  uint64_t hash = F::hash(key);
  return with_slot_type(map.index[0], [&](auto tag) -> std::optional<uint32_t> {
    using I = decltype(tag);
    uint64_t mask = (uint64_t{1} << map.index[0]) - 1;
    const Slot<I>* slots = slots_of<I>(map.index);
    for (uint64_t at = hash & mask, distance = 0;; at = (at + 1) & mask, ++distance) {
      const Slot<I>& slot = slots[at];
      if (slot.entry == static_cast<I>(~I{0}) || slot.distance < distance) return std::nullopt;
      if (F::equal(keys[slot.entry], key)) return uint32_t{slot.entry};
    }
  });
}

template <typename K, typename V, typename F>
V* indexed_map_get(IndexedMap<K, V, F>& map, const K& key) {
  std::optional<uint32_t> at = indexed_map_find(map, key);
  return at ? &indexed_map_values(map)[*at] : nullptr;
}
template <typename K, typename V, typename F>
const V* indexed_map_get(const IndexedMap<K, V, F>& map, const K& key) {
  std::optional<uint32_t> at = indexed_map_find(map, key);
  return at ? &indexed_map_values(map)[*at] : nullptr;
}

namespace indexed_map_detail {

template <typename K, typename V, typename F>
Result<void> grow_block(IndexedMap<K, V, F>& map, const Allocator& allocator, uint32_t capacity) {
  auto* grown = static_cast<uint8_t*>(allocator.alloc(block_bytes<K, V>(capacity), kBlockAlign));
  if (grown == nullptr) return fail(Error::OutOfMemory);
  if (map.block != nullptr) {
    std::memcpy(grown, map.block, sizeof(V) * map.count);
    std::memcpy(grown + keys_offset<K, V>(capacity), map.block + keys_offset<K, V>(map.capacity),
                sizeof(K) * map.count);
    allocator.free(map.block, block_bytes<K, V>(map.capacity), kBlockAlign);
  }
  map.block = grown;
  map.capacity = capacity;
  return {};
}

template <typename K, typename V, typename F>
void free_index(IndexedMap<K, V, F>& map, const Allocator& allocator) {
  if (map.index == nullptr) return;
  allocator.free(map.index, index_bytes(map.index[0]), alignof(uint64_t));
  map.index = nullptr;
}

// A fresh index of 2^log2 slots naming the first `count` entries.
template <typename K, typename V, typename F>
Result<uint8_t*> build_index(const IndexedMap<K, V, F>& map, const Allocator& allocator, uint8_t log2,
                             uint32_t count) {
  size_t bytes = index_bytes(log2);
  auto* index = static_cast<uint8_t*>(allocator.alloc(bytes, alignof(uint64_t)));
  if (index == nullptr) return fail(Error::OutOfMemory);
  std::memset(index, 0xFF, bytes);
  std::memset(index, 0, kIndexHeaderBytes);
  index[0] = log2;
  const K* keys = reinterpret_cast<const K*>(map.block + keys_offset<K, V>(map.capacity));
  with_slot_type(log2, [&](auto tag) {
    using I = decltype(tag);
    for (uint32_t i = 0; i < count; ++i) index_insert<I>(index, F::hash(keys[i]), i);
  });
  return index;
}

template <typename K, typename V, typename F>
void install_index(IndexedMap<K, V, F>& map, const Allocator& allocator, uint8_t* index) {
  free_index(map, allocator);
  map.index = index;
}

}  // namespace indexed_map_detail

struct IndexedMapPut {
  uint32_t position = 0;
  bool existed = false;
};

// Finds the key or appends an entry for it; a new entry's value is left for
// the caller to write. OutOfMemory leaves the map as it was.
template <typename K, typename V, typename F>
Result<IndexedMapPut> indexed_map_get_or_put(IndexedMap<K, V, F>& map, const Allocator& allocator, const K& key) {
  using namespace indexed_map_detail;
  if (std::optional<uint32_t> at = indexed_map_find(map, key)) return IndexedMapPut{*at, true};
  if (map.count == UINT32_MAX - 1) return fail(Error::OutOfMemory);
  uint32_t position = map.count;
  uint32_t after = map.count + 1;
  if (after > map.capacity) {
    uint32_t capacity = map.capacity == 0 ? 8 : map.capacity > UINT32_MAX / 2 ? UINT32_MAX - 1 : map.capacity * 2;
    if (Result<void> grown = grow_block(map, allocator, capacity); !grown) return fail(grown.error());
  }
  std::memcpy(map.block + keys_offset<K, V>(map.capacity) + sizeof(K) * position, &key, sizeof(K));
  // An index outlives swap removals below the limit, and then must go on
  // naming every entry.
  if (after > kIndexedMapLinearLimit || map.index != nullptr) {
    uint8_t wanted = index_log2_for(after);
    if (map.index == nullptr || map.index[0] < wanted) {
      Result<uint8_t*> index = build_index(map, allocator, wanted, after);
      if (!index) return fail(index.error());
      install_index(map, allocator, *index);
    } else {
      with_slot_type(map.index[0], [&](auto tag) {
        index_insert<decltype(tag)>(map.index, F::hash(key), position);
      });
    }
  }
  map.count = after;
  return IndexedMapPut{position, false};
}

// Room for `count` entries in all, index included, so that insertions up to
// that count allocate nothing. OutOfMemory leaves the entries as they were.
template <typename K, typename V, typename F>
Result<void> indexed_map_reserve(IndexedMap<K, V, F>& map, const Allocator& allocator, uint32_t count) {
  using namespace indexed_map_detail;
  if (count > map.capacity) {
    if (Result<void> grown = grow_block(map, allocator, count); !grown) return fail(grown.error());
  }
  if (count <= kIndexedMapLinearLimit) return {};
  uint8_t wanted = index_log2_for(count);
  if (map.index != nullptr && map.index[0] >= wanted) return {};
  Result<uint8_t*> index = build_index(map, allocator, wanted, map.count);
  if (!index) return fail(index.error());
  install_index(map, allocator, *index);
  return {};
}

// Inserts or replaces the key's value.
template <typename K, typename V, typename F>
Result<void> indexed_map_put(IndexedMap<K, V, F>& map, const Allocator& allocator, const K& key, const V& value) {
  Result<IndexedMapPut> put = indexed_map_get_or_put(map, allocator, key);
  if (!put) return fail(put.error());
  std::memcpy(static_cast<void*>(&indexed_map_values(map)[put->position]), &value, sizeof(V));
  return {};
}

// Removes the entry at `position`; the last entry takes its place (order is
// not kept). A scan that removes the entry it stands on looks at the same
// position again.
template <typename K, typename V, typename F>
void indexed_map_swap_remove(IndexedMap<K, V, F>& map, uint32_t position) {
  using namespace indexed_map_detail;
  uint32_t last = map.count - 1;
  V* values = reinterpret_cast<V*>(map.block);
  K* keys = reinterpret_cast<K*>(map.block + keys_offset<K, V>(map.capacity));
  if (map.index != nullptr) {
    with_slot_type(map.index[0], [&](auto tag) {
      using I = decltype(tag);
      index_remove_slot<I>(map.index, index_slot_of<I>(map.index, F::hash(keys[position]), position));
      if (position != last) {
        uint64_t at = index_slot_of<I>(map.index, F::hash(keys[last]), last);
        slots_of<I>(map.index)[at].entry = static_cast<I>(position);
      }
    });
  }
  if (position != last) {
    std::memcpy(static_cast<void*>(values + position), values + last, sizeof(V));
    std::memcpy(keys + position, keys + last, sizeof(K));
  }
  map.count = last;
}

// Removes the entry at `position` keeping the order of the others; the
// index is renumbered in place, so nothing is allocated.
template <typename K, typename V, typename F>
void indexed_map_ordered_remove(IndexedMap<K, V, F>& map, const Allocator& allocator, uint32_t position) {
  using namespace indexed_map_detail;
  V* values = reinterpret_cast<V*>(map.block);
  K* keys = reinterpret_cast<K*>(map.block + keys_offset<K, V>(map.capacity));
  if (map.index != nullptr) {
    with_slot_type(map.index[0], [&](auto tag) {
      using I = decltype(tag);
      index_remove_slot<I>(map.index, index_slot_of<I>(map.index, F::hash(keys[position]), position));
      Slot<I>* slots = slots_of<I>(map.index);
      const I empty = static_cast<I>(~I{0});
      for (uint64_t at = 0; at < (uint64_t{1} << map.index[0]); ++at) {
        if (slots[at].entry != empty && slots[at].entry > position) --slots[at].entry;
      }
    });
  }
  uint32_t after = map.count - position - 1;
  std::memmove(static_cast<void*>(values + position), values + position + 1, sizeof(V) * after);
  std::memmove(keys + position, keys + position + 1, sizeof(K) * after);
  --map.count;
  if (map.count <= kIndexedMapLinearLimit) free_index(map, allocator);
}

// Moves the entry at `position` to the end, keeping the order of the others;
// nothing is allocated.
template <typename K, typename V, typename F>
void indexed_map_move_to_end(IndexedMap<K, V, F>& map, uint32_t position) {
  using namespace indexed_map_detail;
  uint32_t last = map.count - 1;
  if (position == last) return;
  V* values = reinterpret_cast<V*>(map.block);
  K* keys = reinterpret_cast<K*>(map.block + keys_offset<K, V>(map.capacity));
  if (map.index != nullptr) {
    with_slot_type(map.index[0], [&](auto tag) {
      using I = decltype(tag);
      uint64_t moved = index_slot_of<I>(map.index, F::hash(keys[position]), position);
      Slot<I>* slots = slots_of<I>(map.index);
      const I empty = static_cast<I>(~I{0});
      for (uint64_t at = 0; at < (uint64_t{1} << map.index[0]); ++at) {
        if (slots[at].entry != empty && slots[at].entry > position) --slots[at].entry;
      }
      slots[moved].entry = static_cast<I>(last);
    });
  }
  alignas(V) uint8_t value[sizeof(V)];
  K key;
  std::memcpy(value, values + position, sizeof(V));
  std::memcpy(&key, keys + position, sizeof(K));
  std::memmove(static_cast<void*>(values + position), values + position + 1, sizeof(V) * (last - position));
  std::memmove(keys + position, keys + position + 1, sizeof(K) * (last - position));
  std::memcpy(static_cast<void*>(values + last), value, sizeof(V));
  std::memcpy(keys + last, &key, sizeof(K));
}

// Frees the entries' storage and the index; the map is empty afterwards.
template <typename K, typename V, typename F>
void indexed_map_deinit(IndexedMap<K, V, F>& map, const Allocator& allocator) {
  using namespace indexed_map_detail;
  free_index(map, allocator);
  if (map.block != nullptr) allocator.free(map.block, block_bytes<K, V>(map.capacity), kBlockAlign);
  map = IndexedMap<K, V, F>{};
}

}  // namespace plinket::terminal
