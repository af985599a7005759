/*
 * Checks the indexed map against a plain vector of pairs, against positions worked out by hand,
 * and with allocations that fail. expect_same compares map and vector entry by entry, so a change
 * to the map needs its mirror on the vector before the next comparison. The sizes reach linear
 * search as well as the u8, u16 and u32 index slots.
 */
#include "engine/terminal/containers/indexed_map.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace indexed_map_test {

using Map = IndexedMap<uint32_t, uint64_t>;
using Reference = std::vector<std::pair<uint32_t, uint64_t>>;

void expect_same(const Map& map, const Reference& reference) {
  ASSERT_EQ(map.count, reference.size());
  for (size_t i = 0; i < reference.size(); ++i) {
    EXPECT_EQ(indexed_map_keys(map)[i], reference[i].first);
    EXPECT_EQ(indexed_map_values(map)[i], reference[i].second);
    EXPECT_EQ(indexed_map_find(map, reference[i].first), i);
  }
  // Lookups alone would not notice a lost index, because indexed_map_find then falls back to
  // linear search.
  if (map.count > kIndexedMapLinearLimit) {
    EXPECT_NE(map.index, nullptr);
  }
}

// Random puts, removals of both kinds and moves, checked against a vector
// in the same order; sizes cross from linear search to the u16 index.
TEST(IndexedMap, AgreesWithAnOrderedReference) {
  FailingAllocator allocator;
  std::mt19937 random(7);
  Map map;
  Reference reference;
  for (int step = 0; step < 20000; ++step) {
    // Slots become u16 at 154 entries: (154 * 5 + 2) / 3 = 257 slots are wanted, rounded up to 512
    // = 2^9.
    uint32_t key = random() % 2000;
    auto found = std::find_if(reference.begin(), reference.end(), [&](auto& e) { return e.first == key; });
    uint32_t action = random() % 10;
    if (action < 6 || found == reference.end()) {
      // The value follows from the key alone, so a put on a present key leaves the reference
      // correct without an update.
      ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), key, uint64_t{key} * 3));
      if (found == reference.end()) reference.emplace_back(key, uint64_t{key} * 3);
    } else {
      uint32_t at = static_cast<uint32_t>(found - reference.begin());
      if (action == 6) {
        // Overwriting the found pair with the last one and dropping the tail mirrors this, also
        // when the found pair is the last.
        indexed_map_swap_remove(map, at);
        *found = reference.back();
        reference.pop_back();
      } else if (action < 9) {
        indexed_map_ordered_remove(map, allocator.allocator(), at);
        reference.erase(found);
      } else {
        indexed_map_move_to_end(map, at);
        auto moved = *found;
        reference.erase(found);
        reference.push_back(moved);
      }
    }
    if (step % 997 == 0) {
      expect_same(map, reference);
      EXPECT_EQ(indexed_map_find(map, 99999u), std::nullopt);
    }
  }
  expect_same(map, reference);
  // Remove everything again, going down through the smaller widths.
  while (map.count > 0) {
    // The removal that leaves 8 entries also frees the index, and linear search answers from there
    // on.
    indexed_map_ordered_remove(map, allocator.allocator(), map.count / 2);
    reference.erase(reference.begin() + reference.size() / 2);
    if (map.count % 101 == 0) expect_same(map, reference);
  }
  indexed_map_deinit(map, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

TEST(IndexedMap, LargeMapsUseTheWidestIndex) {
  FailingAllocator allocator;
  Map map;
  constexpr uint32_t kCount = 50000;
  for (uint32_t key = 0; key < kCount; ++key) ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), key * 7, uint64_t{key}));
  // u32 slots start at 2^17: 50000 entries want (50000 * 5 + 2) / 3 = 83334 slots, rounded up to
  // 131072.
  ASSERT_GE(map.index[0], 17);
  for (uint32_t key = 0; key < kCount; key += 13) ASSERT_EQ(indexed_map_find(map, key * 7), key);
  // Removing position 10 (key 70) shifts the later entries down by one. The swap removal then puts
  // the last key, 49999 * 7, at position 0 and leaves 49998 entries. Position 100 now holds 101 *
  // 7, which moves to 49997 = kCount - 3, and 102 * 7 slides into 100.
  indexed_map_ordered_remove(map, allocator.allocator(), 10);
  indexed_map_swap_remove(map, 0);
  indexed_map_move_to_end(map, 100);
  EXPECT_EQ(indexed_map_find(map, 70u), std::nullopt);
  EXPECT_EQ(indexed_map_find(map, 0u), std::nullopt);
  EXPECT_EQ(indexed_map_find(map, uint32_t{101 * 7}), kCount - 3);
  EXPECT_EQ(indexed_map_find(map, uint32_t{102 * 7}), 100u);
  EXPECT_EQ(indexed_map_find(map, uint32_t{(kCount - 1) * 7}), 0u);
  EXPECT_EQ(indexed_map_find(map, uint32_t{11 * 7}), 10u);
  indexed_map_deinit(map, allocator.allocator());
}

TEST(IndexedMap, OutOfMemoryLeavesTheMapAsItWas) {
  for (size_t index = 0; index < 40; ++index) {
    SCOPED_TRACE(index);
    // A full run makes ten allocations: blocks for 8, 16, 32, 64 and 128 entries and indexes of
    // 16, 32, 64, 128 and 256 slots. A put may grow the block and then fail on the index; the
    // larger block stays, and only the entries must be unchanged.
    FailingAllocator allocator{.fail_index = index};
    Map map;
    Reference reference;
    for (uint32_t key = 0; key < 100; ++key) {
      if (indexed_map_put(map, allocator.allocator(), key, uint64_t{key})) {
        reference.emplace_back(key, key);
      } else {
        expect_same(map, reference);
        break;
      }
    }
    indexed_map_deinit(map, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
}

TEST(IndexedMap, StructKeysCompareByValue) {
  // The fields fill 8 bytes without padding, which byte-wise hashing and comparing require.
  struct Key {
    uint32_t a;
    uint16_t b;
    uint16_t c;
  };
  FailingAllocator allocator;
  IndexedMap<Key, int> map;
  for (uint16_t i = 0; i < 20; ++i) ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), Key{1, i, 0}, int{i}));
  EXPECT_EQ(*indexed_map_get(map, Key{1, 7, 0}), 7);
  EXPECT_EQ(indexed_map_get(map, Key{1, 7, 1}), nullptr);
  indexed_map_deinit(map, allocator.allocator());
}

// Swap removals keep the index; an entry added once the map is back below
// the linear limit must still be found through it.
TEST(IndexedMap, EntriesAddedAfterShrinkingBelowTheLimitAreFound) {
  FailingAllocator allocator;
  Map map;
  for (uint32_t key = 0; key < 9; ++key) ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), key, uint64_t{key}));
  indexed_map_swap_remove(map, 0);
  indexed_map_swap_remove(map, 0);
  // Nine puts built the index and the two removals left 7 entries, so this one lands at position
  // 7. Lookups still go through the index, so the put must add the key there too, although 8
  // entries alone would not call for one.
  ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), 100u, uint64_t{100}));
  EXPECT_EQ(indexed_map_find(map, 100u), 7u);
  indexed_map_deinit(map, allocator.allocator());
}

// Keys that compare by their own function: ASCII case is ignored.
TEST(IndexedMap, KeyFunctionsDecideEquality) {
  struct Caseless {
    // The hash folds case just as equal does; otherwise 'C' would start its search at a slot
    // unrelated to that of 'c'.
    static uint64_t hash(const char& c) { return wyhash_u32(static_cast<uint32_t>(c | 0x20)); }
    static bool equal(const char& a, const char& b) { return (a | 0x20) == (b | 0x20); }
  };
  FailingAllocator allocator;
  IndexedMap<char, int, Caseless> map;
  for (char c = 'a'; c <= 'z'; ++c) ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), c, int{c}));
  // Through the index, then by linear search.
  for (uint32_t count : {26u, 3u}) {
    while (map.count > count) indexed_map_ordered_remove(map, allocator.allocator(), map.count - 1);
    EXPECT_EQ(indexed_map_find(map, 'C'), 2u);
    ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), 'A', 1));
    EXPECT_EQ(map.count, count);
    EXPECT_EQ(indexed_map_keys(map)[0], 'a') << "a later equal key replaces only the value";
    EXPECT_EQ(indexed_map_values(map)[0], 1);
  }
  indexed_map_deinit(map, allocator.allocator());
}

TEST(IndexedMap, ReservedRoomTakesInsertionsWithoutAllocating) {
  FailingAllocator allocator;
  Map map;
  ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), 1u, uint64_t{1}));
  ASSERT_TRUE(indexed_map_reserve(map, allocator.allocator(), 40));
  // From here the next allocation fails. The reserve made room for exactly 40 entries, so key 41
  // is the first to need a larger block.
  allocator.fail_index = allocator.allocations;
  for (uint32_t key = 2; key <= 40; ++key) ASSERT_TRUE(indexed_map_put(map, allocator.allocator(), key, uint64_t{key}));
  EXPECT_FALSE(indexed_map_put(map, allocator.allocator(), 41u, uint64_t{41}));
  for (uint32_t key = 1; key <= 40; ++key) EXPECT_EQ(indexed_map_find(map, key), key - 1);
  allocator.fail_index = SIZE_MAX;
  indexed_map_deinit(map, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

}  // namespace indexed_map_test
}  // namespace plinket::terminal
