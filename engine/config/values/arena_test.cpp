/*
 * Exercises the arena through its allocator interface, with a counting parent where it matters
 * what reaches the parent and what comes back. Small buffer sizes force growth after a few
 * allocations.
 */
#include "engine/config/values/arena.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>

#include "engine/base/failing_allocator.h"

namespace plinket::config {
namespace {

TEST(ArenaTest, HandsOutAlignedDisjointBlocksAndReturnsAllAtOnce) {
  FailingAllocator parent;
  Arena arena{parent.allocator(), 64};
  Allocator allocator = arena_allocator(arena);
  char* previous = nullptr;
  // Two blocks of 40 bytes do not fit the first buffer of 64, so the loop also crosses into new
  // buffers while the alignment changes.
  for (size_t align : {1, 8, 16, 64, 256, 1}) {
    auto* block = static_cast<char*>(allocator.alloc(40, align));
    ASSERT_NE(block, nullptr);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(block) % align, 0u) << align;
    std::memset(block, 0xAB, 40);
    if (previous != nullptr) {
      EXPECT_NE(block, previous);
    }
    previous = block;
  }
  void* big = allocator.alloc(100'000, 8);
  ASSERT_NE(big, nullptr);
  std::memset(big, 0, 100'000);
  // Freeing through the arena must not reach the parent, which the count of zero frees below
  // confirms.
  allocator.free(big, 100'000, 8);
  EXPECT_EQ(parent.frees, 0u);
  EXPECT_GT(parent.live_bytes, 100'000u);
  arena_deinit(arena);
  EXPECT_EQ(parent.live_bytes, 0u);
  EXPECT_EQ(parent.frees, parent.allocations);
  EXPECT_NE(allocator.alloc(8, 8), nullptr);  // usable again after release
  arena_deinit(arena);
  EXPECT_EQ(parent.live_bytes, 0u);
}

TEST(ArenaTest, OnlyTheNewestBlockGrowsInPlace) {
  Arena arena{c_allocator(), 256};
  Allocator allocator = arena_allocator(arena);
  void* first = allocator.alloc(16, 8);
  void* second = allocator.alloc(16, 8);
  EXPECT_FALSE(allocator.resize(first, 16, 8, 32));
  // The second block starts at offset 16 and was the last handed out, so it may grow to end at 80.
  EXPECT_TRUE(allocator.resize(second, 16, 8, 64));
  EXPECT_TRUE(allocator.resize(second, 64, 8, 8));
  // The old size is still given as 64, since the shrink above left `used` at 80. From offset 16
  // only 240 of the 256 bytes remain, too few for 1024.
  EXPECT_FALSE(allocator.resize(second, 64, 8, 1024));
  void* moved = allocator.realloc(first, 16, 8, 1024);
  EXPECT_NE(moved, nullptr);
  arena_deinit(arena);
}

TEST(ArenaTest, ParentFailureIsNull) {
  FailingAllocator parent{.fail_index = 1};
  // A buffer size of zero makes the second allocation ask the parent again, and that request is
  // the one set to fail. The first buffer must still be returned.
  Arena arena{parent.allocator(), 0};
  Allocator allocator = arena_allocator(arena);
  EXPECT_NE(allocator.alloc(8), nullptr);
  EXPECT_EQ(allocator.alloc(8), nullptr);
  arena_deinit(arena);
  EXPECT_EQ(parent.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::config
