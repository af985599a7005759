#include "engine/base/allocator.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>

#include "engine/base/failing_allocator.h"

namespace plinket {
namespace {

bool allZero(std::span<const uint8_t> bytes) {
  return std::all_of(bytes.begin(), bytes.end(), [](uint8_t byte) { return byte == 0; });
}

// Blocks the heap hands out again after they were written, small and
// large, at the heap's alignment and above it.
TEST(AllocatorTest, ZeroedBlocksAreZeroWhereverTheyCameFrom) {
  const Allocator heap = c_allocator();
  for (const size_t size : {size_t{1}, size_t{24}, size_t{4096}, size_t{1} << 20}) {
    for (const size_t align : {alignof(std::max_align_t), size_t{64}}) {
      SCOPED_TRACE(testing::Message() << size << " bytes aligned to " << align);
      void* dirty = heap.alloc(size, align);
      ASSERT_NE(dirty, nullptr);
      std::memset(dirty, 0xa5, size);
      heap.free(dirty, size, align);
      std::span<uint8_t> zeroed = heap.alloc_zeroed_array<uint8_t>(size);
      ASSERT_EQ(zeroed.size(), size);
      EXPECT_TRUE(allZero(zeroed));
      heap.free_array(zeroed);
      void* aligned = heap.alloc_zeroed(size, align);
      ASSERT_NE(aligned, nullptr);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(aligned) % align, 0u);
      EXPECT_TRUE(allZero({static_cast<const uint8_t*>(aligned), size}));
      heap.free(aligned, size, align);
    }
  }
}

// An allocator with no zeroed path of its own: its alloc, then a fill; a
// failure is an empty span, counted as the allocator counts any.
TEST(AllocatorTest, ZeroedBlocksOfAnotherAllocatorGoThroughItsAlloc) {
  FailingAllocator failing{.fail_index = 1};
  const Allocator allocator = failing.allocator();
  std::span<uint32_t> first = allocator.alloc_zeroed_array<uint32_t>(1000);
  ASSERT_EQ(first.size(), 1000u);
  EXPECT_TRUE(std::all_of(first.begin(), first.end(), [](uint32_t word) { return word == 0; }));
  EXPECT_TRUE(allocator.alloc_zeroed_array<uint32_t>(1000).empty());
  EXPECT_EQ(failing.allocations, 2u);
  allocator.free_array(first);
  EXPECT_EQ(failing.live_bytes, 0u);
  EXPECT_TRUE(allocator.alloc_zeroed_array<uint32_t>(SIZE_MAX / 2).empty());
}

}  // namespace
}  // namespace plinket
