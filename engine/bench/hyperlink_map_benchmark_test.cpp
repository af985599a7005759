/*
 * Runs the two steps directly, without the benchmark runner, on a bench built for the wanted size
 * and load. The fixture owns that bench through a raw pointer, which make() sets and TearDown()
 * frees, so a test should call make() no more than once.
 */
#include "engine/bench/hyperlink_map_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"
#include "engine/terminal/containers/offset_hash_map.h"
#include "engine/terminal/page/hyperlink.h"

namespace plinket::bench {
namespace {

class HyperlinkMapBenchTest : public BenchTest {
 protected:
  HyperlinkMapBench& make(uint16_t entries, uint8_t load_percent, uint16_t loops) {
    HyperlinkMapOptions options;
    options.entries = entries;
    options.load_percent = load_percent;
    options.loops = loops;
    bench_ = hyperlink_map_bench_create(c_allocator(), options).value();
    return *bench_;
  }
  void TearDown() override {
    // Still null when a test never called make(), as in ModeNames.
    if (bench_ != nullptr) hyperlink_map_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }
  uint32_t entries_in_map() const {
    return terminal::offset_map_count(bench_->page.hyperlink_map, static_cast<const uint8_t*>(bench_->page.memory.data()));
  }
  HyperlinkMapBench* bench_ = nullptr;
};

TEST_F(HyperlinkMapBenchTest, ChurnLeavesTheMapAndTheReferencesAsTheyWere) {
  // 64 cells at 50 percent load give 32 entries, in columns 0 to 31. Three loops of clearing and
  // setting must bring back both the map and the reference count.
  HyperlinkMapBench& bench = make(64, 50, 3);
  const uint16_t refs = terminal::page_hyperlink_refs(bench.page, bench.hyperlink_id);
  ASSERT_TRUE(hyperlink_map_bench_step_churn(&bench));
  EXPECT_EQ(entries_in_map(), 32u);
  EXPECT_EQ(terminal::page_hyperlink_refs(bench.page, bench.hyperlink_id), refs);
  for (uint32_t x = 0; x < 64; ++x) {
    const bool linked = terminal::page_cell(bench.page, 0, x).hyperlink;
    EXPECT_EQ(linked, x < 32) << x;
  }
  EXPECT_TRUE(hyperlink_map_bench_step_lookup(&bench));
}

TEST_F(HyperlinkMapBenchTest, LookupFailsWhenAMappedCellIsMissing) {
  HyperlinkMapBench& bench = make(16, 100, 1);
  // Takes one cell out while the map still holds others, so the failure comes from the missing key
  // and not from the empty-map check.
  terminal::page_clear_hyperlink(bench.page, terminal::page_cell(bench.page, 0, 7));
  Result<void> looked = hyperlink_map_bench_step_lookup(&bench);
  ASSERT_FALSE(looked);
  EXPECT_EQ(looked.error(), Error::BenchmarkFailed);
  EXPECT_TRUE(lines().empty());
}

TEST_F(HyperlinkMapBenchTest, ModeNames) {
  EXPECT_EQ(hyperlink_map_bench_mode_from_name("lookup"), HyperlinkMapMode::lookup);
  EXPECT_EQ(hyperlink_map_bench_mode_from_name("churn"), HyperlinkMapMode::churn);
  EXPECT_EQ(hyperlink_map_bench_mode_from_name("Churn"), std::nullopt);
}

}  // namespace
}  // namespace plinket::bench
