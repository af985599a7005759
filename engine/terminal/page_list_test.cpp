/*
 * Tests the memory pools behind a page list and its set of tracked pins, with allocators that
 * count live bytes and can be told to fail. The fixture builds the pools, and its destructor
 * requires both byte counts to return to zero, so each test that uses it is also a leak check.
 */
#include "engine/terminal/page_list.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/terminal/page_memory.h"

namespace plinket::terminal {
namespace {

struct PoolFixture {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  PageList list;

  PoolFixture() {
    list.allocator = general.allocator();
    list.pools = page_list_pool_init(list.allocator, pages.allocator()).value();
  }
  // The set and the pools are released by hand before the counts are compared, because the
  // members' own destructors run only after this body.
  ~PoolFixture() {
    tracked_pins_deinit(list.tracked_pins, list.allocator);
    page_list_pool_deinit(list.pools);
    EXPECT_EQ(pages.live_bytes, 0u);
    EXPECT_EQ(general.live_bytes, 0u);
  }
  PageNode* standard_node() {
    PageNode* node = page_node_pool_take(list.pools).value();
    node->page = page_init({page_pool_take(list.pools).value(), kStandardBlockBytes}, kStandardCapacity);
    // The block's size is booked by hand here, so that destroying the node can subtract it and
    // bring the total back to 0.
    list.page_bytes += kStandardBlockBytes;
    return node;
  }
};

TEST(PagePool, PreheatsAndKeepsAtMostFourZeroedBlocks) {
  PoolFixture f;
  EXPECT_EQ(f.list.pools.pages.free_count, kPagePoolPreheat);
  EXPECT_EQ(f.list.pools.nodes.free_count, 1u);
  EXPECT_EQ(f.list.pools.pins.free_count, 2u);
  EXPECT_EQ(f.pages.live_bytes, 4 * kStandardBlockBytes);

  std::vector<PageNode*> nodes;
  for (int i = 0; i < 6; ++i) nodes.push_back(f.standard_node());
  // Dirties a block, so the zero check at the end has something to catch if a returned block is
  // not cleared.
  page_cell(nodes[0]->page, 7, 7) = cell_codepoint('q');
  // Six blocks come back but only four may stay cached; the other two must leave the live byte
  // count.
  for (PageNode* node : nodes) page_list_destroy_node(f.list, node, &f.list.page_bytes, false);
  EXPECT_EQ(f.list.page_bytes, 0u);
  EXPECT_EQ(f.list.pools.pages.free_count, kPagePoolCachedBlocks);
  EXPECT_EQ(f.pages.live_bytes, kPagePoolCachedBlocks * kStandardBlockBytes);
  for (size_t i = 0; i < f.list.pools.pages.free_count; ++i) {
    const auto* block = static_cast<const uint8_t*>(f.list.pools.pages.free_items[i]);
    for (size_t b = 0; b < kStandardBlockBytes; b += 8) ASSERT_EQ(block[b], 0) << i << " " << b;
  }
}

TEST(PagePool, FailedPreheatReleasesEverything) {
  FailingAllocator pages{.parent = page_block_allocator()};
  FailingAllocator general;
  // The failure comes at index 2 and not at 0, so what was allocated before it has to be given
  // back.
  pages.fail_index = 2;
  EXPECT_EQ(page_list_pool_init(general.allocator(), pages.allocator()).error(), Error::OutOfMemory);
  EXPECT_EQ(pages.live_bytes, 0u);
  EXPECT_EQ(general.live_bytes, 0u);
}

TEST(TrackedPins, RemovalKeepsTheOthersAndFailureReturnsTheRecord) {
  PoolFixture f;
  Pin* a = page_list_track_pin(f.list, Pin{nullptr, 1, 0}).value();
  Pin* b = page_list_track_pin(f.list, Pin{nullptr, 2, 0}).value();
  Pin* c = page_list_track_pin(f.list, Pin{nullptr, 3, 0, true}).value();
  EXPECT_TRUE(c->garbage);
  page_list_untrack_pin(f.list, a);
  ASSERT_EQ(f.list.tracked_pins.count, 2u);
  EXPECT_TRUE(tracked_pins_contains(f.list.tracked_pins, b));
  EXPECT_TRUE(tracked_pins_contains(f.list.tracked_pins, c));
  EXPECT_FALSE(tracked_pins_contains(f.list.tracked_pins, a));

  // Fill the set's capacity, then make its growth fail.
  while (f.list.tracked_pins.count < f.list.tracked_pins.capacity) {
    ASSERT_TRUE(page_list_track_pin(f.list, Pin{}));
  }
  size_t free_pins = f.list.pools.pins.free_count;
  size_t pin_records = f.list.pools.pins.allocated;
  // The set is full, so the next add must grow it; putting the fail index at the current
  // allocation count makes that request fail.
  f.general.fail_index = f.general.allocations;
  EXPECT_EQ(page_list_track_pin(f.list, Pin{}).error(), Error::OutOfMemory);
  f.general.fail_index = SIZE_MAX;
  // Records in use are the allocated ones minus the free ones. The same difference before and
  // after shows that the failed call kept no record.
  EXPECT_EQ(f.list.pools.pins.allocated - f.list.pools.pins.free_count, pin_records - free_pins);
  while (f.list.tracked_pins.count > 0) page_list_untrack_pin(f.list, f.list.tracked_pins.items[0]);
}

}  // namespace
}  // namespace plinket::terminal
