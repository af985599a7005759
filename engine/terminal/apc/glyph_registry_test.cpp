/*
 * Checks the registry's order, eviction, clearing and behaviour on a failed allocation. The
 * fixture pairs a registry with an allocator that counts live bytes, and the records it stores own
 * two small arrays, so a missed free shows up in the count. Its destructor clears the registry and
 * expects no bytes left, which ends each test with a leak check.
 */
#include "engine/terminal/apc/glyph_registry.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace glyph_registry_test {

struct Registry {
  FailingAllocator allocator;
  GlyphRegistry registry;

  ~Registry() {
    glyph_registry_clear(registry, allocator.allocator());
    EXPECT_EQ(allocator.live_bytes, 0u);
  }
  // The arrays' contents don't matter here, just that they are allocated. The ASSERT returns from
  // this helper alone, so a failed put fails the test but does not stop it.
  void put(uint32_t codepoint, uint32_t upm = 1000) {
    GlyphRecord record;
    record.contour_ends = allocator.allocator().alloc_array<uint16_t>(1);
    record.points = allocator.allocator().alloc_array<GlyphPoint>(4);
    record.upm = upm;
    ASSERT_TRUE(glyph_registry_put(registry, allocator.allocator(), codepoint, record));
  }
  std::vector<uint32_t> order() const {
    auto keys = indexed_map_keys(registry);
    return {keys.begin(), keys.end()};
  }
};

TEST(GlyphRegistry, ReplacingARecordMakesItTheNewest) {
  Registry r;
  r.put(0xE000);
  r.put(0xE001);
  r.put(0xE002);
  r.put(0xE000, 2048);
  EXPECT_EQ(r.order(), (std::vector<uint32_t>{0xE001, 0xE002, 0xE000}));
  EXPECT_EQ(glyph_registry_find(r.registry, 0xE000)->upm, 2048u);
  const GlyphRecord& record = *glyph_registry_find(r.registry, 0xE001);
  EXPECT_EQ(record.spare_ones[0], 1.0);
  EXPECT_EQ(record.spare_bytes[0], 2);
  EXPECT_EQ(record.vertical_align, GlyphVerticalAlign::center);

  EXPECT_TRUE(glyph_registry_remove(r.registry, r.allocator.allocator(), 0xE002));
  EXPECT_FALSE(glyph_registry_remove(r.registry, r.allocator.allocator(), 0xE002));
  EXPECT_EQ(r.order(), (std::vector<uint32_t>{0xE001, 0xE000}));
}

TEST(GlyphRegistry, TheOldestGoesPastTheLimit) {
  Registry r;
  // Runs 1025 times, one more than the limit: 0xF0000 is evicted, and 0xF0001 to 0xF0400 stay.
  for (uint32_t i = 0; i <= kGlyphRegistryLimit; ++i) r.put(0xF0000 + i);
  EXPECT_EQ(r.registry.count, kGlyphRegistryLimit);
  EXPECT_EQ(glyph_registry_find(r.registry, 0xF0000), nullptr);
  EXPECT_NE(glyph_registry_find(r.registry, 0xF0001), nullptr);
  EXPECT_NE(glyph_registry_find(r.registry, 0xF0000 + kGlyphRegistryLimit), nullptr);
  EXPECT_EQ(r.order().front(), 0xF0001u);
  // Replacing and removing in a large registry keep the index right.
  r.put(0xF0005);
  EXPECT_TRUE(glyph_registry_remove(r.registry, r.allocator.allocator(), 0xF0010));
  EXPECT_EQ(r.order().back(), 0xF0005u);
  // 0xF0005 has moved to the back and 0xF0010 is gone, so the codepoints after them sit at shifted
  // positions and must still be found there.
  for (uint32_t i = 1; i <= kGlyphRegistryLimit; ++i) {
    EXPECT_EQ(glyph_registry_find(r.registry, 0xF0000 + i) != nullptr, i != 0x10) << i;
  }
}

TEST(GlyphRegistry, ClearFreesEveryRecord) {
  Registry r;
  for (uint32_t i = 0; i < 20; ++i) r.put(0xE000 + i);
  glyph_registry_clear(r.registry, r.allocator.allocator());
  EXPECT_EQ(r.registry.count, 0u);
  EXPECT_EQ(r.registry.index, nullptr);
  EXPECT_EQ(r.allocator.live_bytes, 0u);
  r.put(0xE000);  // usable again
  EXPECT_NE(glyph_registry_find(r.registry, 0xE000), nullptr);
}

TEST(GlyphRegistry, AFailedPutLeavesTheRegistryAndTheRecordWithTheCaller) {
  Registry r;
  r.put(0xE000);
  // Sets the next allocation to fail. The record below has empty arrays, so a put allocates for
  // the map alone.
  r.allocator.fail_index = r.allocator.allocations;
  GlyphRecord record;
  // With 0xE000 already stored, i = 1 to 7 bring the count to 8; i = 8 needs growth, fails and
  // ends the loop.
  for (uint32_t i = 1; i < 9; ++i) {
    if (!glyph_registry_put(r.registry, r.allocator.allocator(), 0xE000 + i, record)) break;
  }
  EXPECT_EQ(r.registry.count, 8u);  // the ninth needed more room
  r.allocator.fail_index = SIZE_MAX;
}

}  // namespace glyph_registry_test
}  // namespace plinket::terminal
