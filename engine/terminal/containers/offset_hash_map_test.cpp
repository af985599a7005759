/*
 * Exercises the map's fill limit, zero capacity, removal within a wrapped cluster, and long random
 * sequences compared with a standard map. A fixture builds one region in a byte vector, and keys
 * are multiples of 8, like the byte offsets of cells.
 */
#include "engine/terminal/containers/offset_hash_map.h"

#include <gtest/gtest.h>

#include <random>
#include <unordered_map>
#include <vector>

namespace plinket::terminal {
namespace offset_hash_map_test {

// A map region of u16 values, as the hyperlink map is laid out.
struct MapFixture {
  std::vector<uint8_t> block;
  OffsetMapHeader map;

  explicit MapFixture(uint32_t capacity) {
    OffsetMapLayout layout = offset_map_layout(capacity, 2, 2);
    // The region starts at byte 8, not 0, so the header's offsets differ from the layout's
    // relative ones; 8 spare bytes follow it.
    block.assign(layout.total_size + 16, 0);
    map = OffsetMapHeader{static_cast<uint32_t>(8 + layout.metadata_start),
                          static_cast<uint32_t>(8 + layout.keys_start),
                          static_cast<uint32_t>(8 + layout.values_start), capacity};
  }
  uint8_t* data() { return block.data(); }
  uint32_t count() { return offset_map_count(map, data()); }
  // Inserts or overwrites; false when the map refuses a new key.
  bool put(uint32_t key, uint16_t value) {
    Result<OffsetMapPut> put = offset_map_get_or_put(map, data(), key);
    if (!put) return false;
    *offset_map_value<uint16_t>(map, data(), put->slot) = value;
    return true;
  }
};

// Keys whose home slot (in a map of `capacity`) is `home`.
std::vector<uint32_t> keys_homed_at(uint32_t capacity, uint32_t home, size_t n) {
  std::vector<uint32_t> keys;
  // Searches by trial, since the hash decides the home; about one key in `capacity` qualifies.
  for (uint32_t key = 8; keys.size() < n; key += 8) {
    if ((offset_map_hash(key) & (capacity - 1)) == home) keys.push_back(key);
  }
  return keys;
}

TEST(OffsetHashMap, GetOrPutStopsAtEightyPercent) {
  MapFixture m(128);
  ASSERT_EQ(offset_map_limit(m.map), 102u);
  // 128 * 80 / 100 is 102.4, cut to 102, so this fills the map to its limit. Key 0 is among them
  // and is valid, because emptiness is read from the metadata alone.
  for (uint32_t i = 0; i < 102; ++i) ASSERT_TRUE(m.put(i * 8, static_cast<uint16_t>(i)));
  Result<OffsetMapPut> existing = offset_map_get_or_put(m.map, m.data(), 8 * 50);
  ASSERT_TRUE(existing);
  EXPECT_TRUE(existing->existed);
  EXPECT_EQ(*offset_map_value<uint16_t>(m.map, m.data(), existing->slot), 50);
  EXPECT_EQ(offset_map_get_or_put(m.map, m.data(), 8 * 500).error(), Error::OutOfMemory);
  EXPECT_EQ(m.count(), 102u);
}

TEST(OffsetHashMap, CapacityZeroFindsNothingAndTakesNothing) {
  MapFixture m(0);
  EXPECT_FALSE(offset_map_find(m.map, m.data(), 8));
  EXPECT_EQ(offset_map_get_or_put(m.map, m.data(), 8).error(), Error::OutOfMemory);
}

TEST(OffsetHashMap, RemovingInsideAClusterKeepsTheRestFindable) {
  MapFixture m(16);
  std::vector<uint32_t> keys = keys_homed_at(16, 15, 4);  // the cluster wraps past slot 0
  for (size_t i = 0; i < keys.size(); ++i) ASSERT_TRUE(m.put(keys[i], static_cast<uint16_t>(i)));
  // The keys sit in slots 15, 0, 1 and 2. Removing the one in slot 0 must shift the last two back
  // by one, or the search would stop at the hole.
  ASSERT_TRUE(offset_map_remove(m.map, m.data(), keys[1], 2));
  EXPECT_FALSE(offset_map_find(m.map, m.data(), keys[1]));
  for (size_t i : {0u, 2u, 3u}) {
    const uint16_t* value = offset_map_get<uint16_t>(m.map, m.data(), keys[i]);
    ASSERT_NE(value, nullptr) << i;
    EXPECT_EQ(*value, i);
  }
  EXPECT_FALSE(offset_map_remove(m.map, m.data(), keys[1], 2));
  EXPECT_EQ(m.count(), 3u);
}

TEST(OffsetHashMap, RandomisedAgainstUnorderedMap) {
  constexpr uint32_t kCapacity = 256;
  MapFixture m(kCapacity);
  std::unordered_map<uint32_t, uint16_t> model;
  std::mt19937 random(12345);
  for (int step = 0; step < 200000; ++step) {
    // 400 possible keys against a limit of 204, so the walk can run into refusals as well as
    // successful puts.
    uint32_t key = 8 * (random() % 400);
    if (random() % 2 == 0) {
      uint16_t value = static_cast<uint16_t>(random());
      bool stored = m.put(key, value);
      // At the limit an existing key may still be overwritten; only new keys are turned away.
      bool room = model.count(key) != 0 || model.size() < offset_map_limit(m.map);
      ASSERT_EQ(stored, room) << step;
      if (stored) model[key] = value;
    } else {
      ASSERT_EQ(offset_map_remove(m.map, m.data(), key, 2), model.erase(key) == 1) << step;
    }
    // The full comparison is costly, so it runs on every 97th step, while each step checks its own
    // result.
    if (step % 97 == 0) {
      ASSERT_EQ(m.count(), model.size());
      for (auto [k, v] : model) {
        const uint16_t* value = offset_map_get<uint16_t>(m.map, m.data(), k);
        ASSERT_NE(value, nullptr) << "step " << step << " key " << k;
        ASSERT_EQ(*value, v);
      }
    }
  }
}

}  // namespace offset_hash_map_test
}  // namespace plinket::terminal
