/*
 * Checks the run structure by listing its runs after each addition, then the choice of length
 * width at its limits. Both tests also watch the allocator's live bytes, so a buffer that is not
 * given back shows up, after a failed init as well.
 */
#include "engine/raster/sparse_coverage.h"

#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "engine/base/failing_allocator.h"

namespace plinket::raster {
namespace {

// (coverage, length) of every run.
std::vector<std::pair<int, int>> runs(const SparseCoverage& c) {
  std::vector<std::pair<int, int>> out;
  for (uint32_t at = 0; at < c.end; at += coverage_buffer_run_length(c, at)) {
    out.push_back({c.coverage[at], int(coverage_buffer_run_length(c, at))});
  }
  return out;
}

TEST(SparseCoverage, SpansSplitRunsSoEachKeepsOneValue) {
  FailingAllocator counting;
  SparseCoverage c = coverage_buffer_init(counting.allocator(), 300).value();
  EXPECT_EQ(c.width_tag, 1);
  coverage_buffer_add_span(c, 10, 26);  // pixels 2 (2 samples), 3 to 5, 6 (2 samples)
  EXPECT_EQ(runs(c), (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {4, 3}, {2, 1}}));
  coverage_buffer_add_span(c, 16, 20);  // all of pixel 4
  EXPECT_EQ(runs(c), (std::vector<std::pair<int, int>>{{0, 2}, {2, 1}, {4, 1}, {8, 1}, {4, 1}, {2, 1}}));
  // Pixel 6 goes from 2 to 3 samples. The second span adds one sample to pixel 10, leaving a run
  // of 0 over pixels 7 to 9 and the end at 11.
  coverage_buffer_add_span(c, 25, 26);  // within pixel 6, and past the end
  coverage_buffer_add_span(c, 40, 41);
  EXPECT_EQ(runs(c).back(), (std::pair<int, int>{1, 1}));
  EXPECT_EQ(c.end, 11u);
  coverage_buffer_reset(c);
  EXPECT_TRUE(runs(c).empty());
  coverage_buffer_deinit(c, counting.allocator());
  EXPECT_EQ(counting.live_bytes, 0u);
}

TEST(SparseCoverage, RunLengthsTakeTheNarrowestWidth) {
  FailingAllocator counting;
  // The largest capacity for one byte, the largest for two, and the first that needs four.
  for (auto [capacity, tag] : {std::pair<uint32_t, int>{255, 0}, {65535, 1}, {65536, 2}}) {
    SparseCoverage c = coverage_buffer_init(counting.allocator(), capacity).value();
    EXPECT_EQ(c.width_tag, tag);
    // One run over the whole capacity is the longest length the chosen width has to hold.
    coverage_buffer_add(c, 0, capacity, 16);
    EXPECT_EQ(coverage_buffer_run_length(c, 0), capacity);
    coverage_buffer_deinit(c, counting.allocator());
  }
  counting.fail_index = counting.allocations + 1;
  EXPECT_EQ(coverage_buffer_init(counting.allocator(), 10).error(), Error::OutOfMemory);
  EXPECT_EQ(counting.live_bytes, 0u);
}

}  // namespace
}  // namespace plinket::raster
