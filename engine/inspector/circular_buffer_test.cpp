/*
 * Checks the ring's order, full state and failure behaviour with plain ints, which own nothing and
 * so need no release before a delete. Most checks read the content back through walk, which uses
 * the ring's own iterator. The fixture frees its ring in the destructor, so a failed ASSERT does
 * not leak it.
 */
#include "engine/inspector/circular_buffer.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::inspector {
namespace {

using ::testing::ElementsAre;

std::vector<int> walk(const CircularBuffer<int>& buffer, bool forwards) {
  std::vector<int> out;
  auto it = circular_buffer_iterate(buffer, forwards);
  while (int* value = it.next()) out.push_back(*value);
  return out;
}

struct RingFixture : ::testing::Test {
  Allocator allocator = c_allocator();
  CircularBuffer<int> ring;
  ~RingFixture() override { circular_buffer_deinit(ring, allocator); }
};

TEST_F(RingFixture, AFullRingWalksFromItsTail) {
  ASSERT_TRUE(circular_buffer_resize(ring, allocator, 4));
  for (int i = 0; i < 4; ++i) ring.storage[i] = i;
  // Set by hand to place the seam inside the storage. With head equal to tail, only `full` tells
  // four elements from none.
  ring.tail = 3;
  ring.head = 3;
  ring.full = true;
  EXPECT_THAT(walk(ring, true), ElementsAre(3, 0, 1, 2));
  // Backwards starts at offset 3 from the tail: (3 + 3) % 4 is slot 2.
  EXPECT_THAT(walk(ring, false), ElementsAre(2, 1, 0, 3));
}

TEST_F(RingFixture, AppendFailsWhenFullAndDeleteOldestMakesRoom) {
  ASSERT_TRUE(circular_buffer_resize(ring, allocator, 2));
  ASSERT_TRUE(circular_buffer_append(ring, 1));
  ASSERT_TRUE(circular_buffer_append(ring, 2));
  EXPECT_TRUE(ring.full);
  EXPECT_EQ(circular_buffer_append(ring, 3).error(), Error::OutOfMemory);
  circular_buffer_delete_oldest(ring);
  ASSERT_TRUE(circular_buffer_append(ring, 3));
  EXPECT_THAT(walk(ring, true), ElementsAre(2, 3));
}

TEST_F(RingFixture, ResizeKeepsTheOrderWithTheOldestFirst) {
  ASSERT_TRUE(circular_buffer_resize(ring, allocator, 2));
  ASSERT_TRUE(circular_buffer_append(ring, 1));
  ASSERT_TRUE(circular_buffer_append(ring, 2));
  circular_buffer_delete_oldest(ring);
  ASSERT_TRUE(circular_buffer_append(ring, 3));  // full, tail 1
  ASSERT_EQ(ring.tail, 1u);
  // The storage holds {3, 2} with the oldest in slot 1. Resize rotates it to {2, 3} before
  // growing, so head lands on slot 2.
  ASSERT_TRUE(circular_buffer_resize(ring, allocator, 4));
  EXPECT_EQ(ring.storage[0], 2);
  EXPECT_EQ(ring.storage[1], 3);
  EXPECT_EQ(ring.head, 2u);
  EXPECT_EQ(ring.tail, 0u);
  EXPECT_FALSE(ring.full);
}

TEST_F(RingFixture, AFailedResizeKeepsElementsAndCapacity) {
  FailingAllocator failing;
  Allocator from = failing.allocator();
  CircularBuffer<int> small;
  ASSERT_TRUE(circular_buffer_resize(small, from, 2));
  ASSERT_TRUE(circular_buffer_append(small, 7));
  ASSERT_TRUE(circular_buffer_append(small, 8));
  // Makes the next request fail, which is the reallocation inside the resize.
  failing.fail_index = failing.allocations;
  EXPECT_FALSE(circular_buffer_resize(small, from, 1024 * 1024));
  EXPECT_EQ(small.capacity, 2u);
  EXPECT_THAT(walk(small, true), ElementsAre(7, 8));
  // This ring is not the fixture's, so it is freed here, before the live bytes are counted.
  circular_buffer_deinit(small, from);
  EXPECT_EQ(failing.live_bytes, 0u);
}

TEST_F(RingFixture, EmptyKeepsTheCapacity) {
  ASSERT_TRUE(circular_buffer_resize(ring, allocator, 4));
  ASSERT_TRUE(circular_buffer_append(ring, 1));
  circular_buffer_empty(ring);
  EXPECT_EQ(circular_buffer_count(ring), 0u);
  EXPECT_EQ(ring.capacity, 4u);
}

}  // namespace
}  // namespace plinket::inspector
