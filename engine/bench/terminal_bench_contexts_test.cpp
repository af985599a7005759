/*
 * Tests the creation, checks and release of the benchmark contexts. Hyperlink map contexts are
 * built directly and their linked cells counted against the requested load, and bad entry counts
 * must be refused with a log line. Screen-clone contexts are checked for pixel size and history
 * limit by mode. The last test goes through the command runner with a counting allocator, so
 * contexts must be released after failed and successful runs alike.
 */
#include "engine/bench/terminal_bench_contexts.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_runner.h"
#include "engine/bench/bench_test_util.h"
#include "engine/terminal/page/hyperlink.h"

namespace plinket::bench {
namespace {

class TerminalBenchContextsTest : public BenchTest {};

// Looks up the whole row, not just the first count cells, so a link set past the intended load
// would raise the total.
uint64_t linked_cells(HyperlinkMapBench& bench) {
  uint64_t n = 0;
  for (uint32_t x = 0; x < bench.page.capacity.cols; ++x) {
    n += terminal::page_lookup_hyperlink(bench.page, terminal::page_cell(bench.page, 0, x)).has_value();
  }
  return n;
}

TEST_F(TerminalBenchContextsTest, HyperlinkMapPageIsFilledToItsLoad) {
  struct Case {
    uint16_t entries;
    uint8_t load_percent;
    uint64_t count;
  };
  // Full load, half load, a load of 0 that still links one cell, and a load over 100 that is cut
  // to all 64 entries.
  const Case cases[] = {{16, 100, 16}, {4096, 50, 2048}, {64, 0, 1}, {64, 200, 64}};
  for (const Case& c : cases) {
    HyperlinkMapOptions options;
    options.entries = c.entries;
    options.load_percent = c.load_percent;
    Result<HyperlinkMapBench*> bench = hyperlink_map_bench_create(c_allocator(), options);
    ASSERT_TRUE(bench) << c.entries;
    EXPECT_EQ((*bench)->page.capacity.cols, c.entries);
    EXPECT_EQ((*bench)->count, c.count);
    EXPECT_EQ(linked_cells(**bench), c.count);
    EXPECT_EQ((*bench)->block.size() % 16384, 0u);
    hyperlink_map_bench_destroy(c_allocator(), *bench);
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(TerminalBenchContextsTest, HyperlinkMapEntriesMustBeAPowerOfTwoFromSixteen) {
  // 8 is a power of two but too small, 24 is large enough but not a power of two, and 0 is
  // neither.
  for (uint16_t entries : {8, 24, 0}) {
    HyperlinkMapOptions options;
    options.entries = entries;
    Result<HyperlinkMapBench*> bench = hyperlink_map_bench_create(c_allocator(), options);
    ASSERT_FALSE(bench);
    EXPECT_EQ(bench.error(), Error::InvalidEntries);
  }
  // One line per refused value; the assertion also keeps the index below in range.
  ASSERT_EQ(lines().size(), 3u);
  EXPECT_EQ(lines()[0], "hyperlink-map-bench: entries must be a power of two greater than or equal to 16");
}

TEST_F(TerminalBenchContextsTest, ScreenCloneTerminalAndPixelSizes) {
  struct Case {
    std::string_view mode;
    bool large_history;
  };
  const Case cases[] = {{"render-scroll-overscan", true},
                        {"render-clean-overscan", false},
                        {"clone", false},
                        {"render-scroll-page", true}};
  uint64_t small_limit = 0;
  uint64_t large_limit = 0;
  for (const Case& c : cases) {
    ScreenCloneOptions options;
    // Parsing the name as the command does ties the mode numbers in screen_clone_mode_scrolls to
    // the names listed here.
    options.mode.value = *bench_parse_choice(c.mode, kScreenCloneModes);
    options.terminal_cols = 120;
    options.terminal_rows = 10;
    Result<ScreenCloneBench*> bench = screen_clone_bench_create(c_allocator(), options);
    ASSERT_TRUE(bench) << c.mode;
    EXPECT_EQ(screen_clone_mode_scrolls(options.mode.value), c.large_history) << c.mode;
    (c.large_history ? large_limit : small_limit) = (*bench)->terminal.screens.primary->pages.max_bytes;
    // The cell size is left at its default: 120 columns make 1200 pixels, so a cell is 10 wide,
    // and 10 rows make 200, so it is 20 high.
    EXPECT_EQ((*bench)->terminal.width_px, 1200u);
    EXPECT_EQ((*bench)->terminal.height_px, 200u);
    terminal_bench_destroy(c_allocator(), *bench);
  }
  // The two limits are compared with each other and not with the constants, so the test does not
  // depend on their exact values.
  EXPECT_GT(large_limit, small_limit);
}

TEST_F(TerminalBenchContextsTest, RunnerReleasesTheContextsOnEveryPath) {
  struct Case {
    BenchmarkAction action;
    std::string_view args;
    std::optional<Error> error;
  };
  // Resize and hyperlink map each have a run refused at creation and one that completes; search
  // covers a refusal and compression a completed run.
  const Case cases[] = {
      {BenchmarkAction::terminal_resize, "--terminal-cols=0", Error::InvalidValue},
      {BenchmarkAction::terminal_resize, "--terminal-rows=4 --terminal-cols=10 --fill-lines=20", std::nullopt},
      {BenchmarkAction::hyperlink_map, "--entries=24", Error::InvalidEntries},
      {BenchmarkAction::hyperlink_map, "--entries=16", std::nullopt},
      {BenchmarkAction::scrollback_search, "--terminal-rows=0", Error::InvalidValue},
      {BenchmarkAction::scrollback_compression, "--terminal-rows=3", std::nullopt},
  };
  for (const Case& c : cases) {
    // A new allocator for each case, so bytes left over are charged to the arguments that caused
    // them. The hyperlink map's block is mapped directly and is not part of this count.
    FailingAllocator allocator;
    Result<void> result = benchmark_cli_run(allocator.allocator(), c.action, c.args);
    // Success becomes nullopt, so one comparison covers both outcomes and also checks which error
    // came back.
    EXPECT_EQ(result ? std::nullopt : std::optional<Error>{result.error()}, c.error) << c.args;
    EXPECT_EQ(allocator.live_bytes, 0u) << c.args;
  }
}

}  // namespace
}  // namespace plinket::bench
