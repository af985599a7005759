/*
 * Checks the glyph cache from outside through reserve, put, get and remove. One test fills it with
 * colliding keys, removes a third of them and looks every key up again; the other makes a growth
 * fail and expects the old contents to stay.
 */
#include "engine/font/glyph_cache.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::font {
namespace {

Glyph glyph_numbered(uint32_t n) { return Glyph{.width = n, .atlas_x = n * 2}; }

TEST(GlyphCache, KeysThatCollideSurviveRemovalsAndGrowth) {
  FailingAllocator memory;
  GlyphCache cache;
  EXPECT_FALSE(glyph_cache_get(cache, 5));
  // Keys whose halves XOR alike land in one probe chain.
  auto key = [](uint64_t k) { return (k << 32) | k; };
  for (uint64_t k = 0; k < 200; ++k) {
    ASSERT_TRUE(glyph_cache_reserve(cache, memory.allocator()));
    glyph_cache_put(cache, k < 100 ? key(k) : k, glyph_numbered(uint32_t(k)));
  }
  EXPECT_EQ(cache.count, 200u);
  // At most four fifths of the slots may be in use: 200 entries need a capacity of at least 250.
  EXPECT_LE(cache.count * 5, cache.capacity * 4);
  for (uint64_t k = 0; k < 200; k += 3) glyph_cache_remove(cache, k < 100 ? key(k) : k);
  for (uint64_t k = 0; k < 200; ++k) {
    const auto got = glyph_cache_get(cache, k < 100 ? key(k) : k);
    if (k % 3 == 0) {
      EXPECT_FALSE(got) << k;
    } else {
      ASSERT_TRUE(got) << k;
      EXPECT_EQ(*got, glyph_numbered(uint32_t(k)));
    }
  }
  // Removing a key that was never put must do no harm.
  glyph_cache_remove(cache, 12345);
  glyph_cache_deinit(cache, memory.allocator());
  EXPECT_EQ(memory.live_bytes, 0u);
}

TEST(GlyphCache, AFailedGrowthLeavesTheCacheAsItWas) {
  FailingAllocator memory;
  GlyphCache cache;
  ASSERT_TRUE(glyph_cache_reserve(cache, memory.allocator()));
  const size_t capacity = cache.capacity;
  // Stops when one more entry would pass the four-fifths limit, so the next reserve has to
  // allocate.
  for (uint64_t k = 0; cache.count * 5 + 5 <= capacity * 4; ++k) glyph_cache_put(cache, k, glyph_numbered(1));
  memory.fail_index = memory.allocations;
  EXPECT_EQ(glyph_cache_reserve(cache, memory.allocator()).error(), Error::OutOfMemory);
  EXPECT_EQ(cache.capacity, capacity);
  EXPECT_TRUE(glyph_cache_get(cache, 0));
  glyph_cache_deinit(cache, memory.allocator());
}

}  // namespace
}  // namespace plinket::font
