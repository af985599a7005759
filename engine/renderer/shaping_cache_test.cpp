/*
 * Fills one bucket of the shaping cache past its eight entries and checks which run goes, then
 * makes an allocation fail and checks that earlier runs are still found and that clearing gives
 * all memory back.
 */
#include "engine/renderer/shaping_cache.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"

namespace plinket::renderer {
namespace {

TEST(ShapingCache, ANinthRunInABucketEvictsTheLeastRecentlyUsed) {
  FailingAllocator memory;
  ShapingCache cache;
  const font::ShapedCell cell{.glyph = 7};
  // Nine hashes with the same low byte share bucket 0x2A.
  auto hash = [](uint64_t k) { return (k << 8) | 0x2A; };
  for (uint64_t k = 0; k < 8; ++k) ASSERT_TRUE(shaping_cache_put(cache, memory.allocator(), hash(k), {&cell, 1}));
  // Using run 0 makes run 1 the oldest.
  ASSERT_TRUE(shaping_cache_get(cache, hash(0)));
  ASSERT_TRUE(shaping_cache_put(cache, memory.allocator(), hash(8), {&cell, 1}));
  EXPECT_FALSE(shaping_cache_get(cache, hash(1)));
  for (uint64_t k : {0, 2, 7, 8}) {
    auto hit = shaping_cache_get(cache, hash(k));
    ASSERT_TRUE(hit) << k;
    EXPECT_EQ((*hit)[0].glyph, 7u);
  }
  EXPECT_EQ(cache.buckets[0x2A].count, 8);
  // No put used the low byte 0x2B, so the full bucket beside it must not answer.
  EXPECT_FALSE(shaping_cache_get(cache, 0x2B));

  // The allocation after those counted so far is made to fail: the put of run 9 reports it and run
  // 2 stays readable.
  memory.fail_index = memory.allocations;
  EXPECT_EQ(shaping_cache_put(cache, memory.allocator(), hash(9), {&cell, 1}).error(), Error::OutOfMemory);
  EXPECT_TRUE(shaping_cache_get(cache, hash(2)));
  shaping_cache_clear(cache, memory.allocator());
  EXPECT_EQ(memory.live_bytes, 0u);
  EXPECT_FALSE(shaping_cache_get(cache, hash(2)));
}

}  // namespace
}  // namespace plinket::renderer
