/*
 * Checks which columns start out as tab stops, where their bits are stored on either side of
 * column 512, and that only a grid wider than 512 columns needs the allocator.
 */
#include "engine/terminal/screen/tab_stops.h"

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::terminal {
namespace tab_stops_test {

std::vector<uint64_t> stops_of(const TabStops& stops) {
  std::vector<uint64_t> columns;
  for (uint64_t col = 0; col < stops.cols; ++col) {
    if (tab_stops_get(stops, col)) columns.push_back(col);
  }
  return columns;
}

TEST(TabStops, DefaultStopsSkipTheFirstAndLastColumn) {
  struct Case {
    uint16_t cols;
    std::vector<uint64_t> stops;
  };
  // A multiple of 8 that is also the last column gets no stop: 8 is last in a 9-column grid and 16
  // in a 17-column one, so one more column makes each appear.
  const Case cases[] = {
      {9, {}},
      {10, {8}},
      {17, {8}},
      {18, {8, 16}},
      {80, {8, 16, 24, 32, 40, 48, 56, 64, 72}},
  };
  FailingAllocator allocator;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.cols);
    TabStops stops = tab_stops_init(allocator.allocator(), c.cols).value();
    EXPECT_TRUE(stops.heap.empty());
    EXPECT_EQ(stops_of(stops), c.stops);
    tab_stops_deinit(stops, allocator.allocator());
  }
  EXPECT_EQ(allocator.allocations, 0u);
}

TEST(TabStops, ColumnsPast511LiveInTheHeapBytes) {
  FailingAllocator allocator;
  TabStops stops = tab_stops_init(allocator.allocator(), 600).value();
  // 600 - 512 = 88 columns, at 8 to a byte, take 11 bytes.
  ASSERT_EQ(stops.heap.size(), 11u);
  // 512 is a default stop: bit 0 of heap byte 0.
  EXPECT_EQ(stops.heap[0], 0x01);
  EXPECT_EQ(stops.inline_bits[63], 0x01);  // 504
  EXPECT_TRUE(tab_stops_get(stops, 592));
  EXPECT_FALSE(tab_stops_get(stops, 599));

  tab_stops_set(stops, 599);
  // Column 599 is bit 87 of the heap part, so byte 10, bit 7 (0x80), next to the default stop at
  // 592 in bit 0.
  EXPECT_EQ(stops.heap[10], 0x81);  // 592 and 599
  tab_stops_unset(stops, 512);
  EXPECT_EQ(stops.heap[0], 0x00);
  // The 11 bytes end exactly at column 599, so a write for 600 would land past them.
  tab_stops_set(stops, 600);  // outside the grid
  EXPECT_FALSE(tab_stops_get(stops, 600));

  tab_stops_clear_all(stops);
  EXPECT_THAT(stops_of(stops), ::testing::IsEmpty());
  tab_stops_reset(stops);
  EXPECT_EQ(stops_of(stops).back(), 592u);
  tab_stops_deinit(stops, allocator.allocator());
  EXPECT_EQ(allocator.live_bytes, 0u);
}

TEST(TabStops, HeapPartFailsWithOutOfMemory) {
  FailingAllocator allocator{.fail_index = 0};
  EXPECT_EQ(tab_stops_init(allocator.allocator(), 513).error(), Error::OutOfMemory);
  EXPECT_TRUE(tab_stops_init(allocator.allocator(), 512).has_value());
}

}  // namespace tab_stops_test
}  // namespace plinket::terminal
