/*
 * Tests the resize benchmark from its line generator up to complete runs. Generator tests call the
 * line and random functions directly from a fixed starting state, so exact lengths can be
 * expected. Run tests build a small bench through the fixture, pass it to bench_run and then read
 * the terminal or the captured log lines. The fixture holds one bench at a time and destroys the
 * last one after the test.
 */
#include "engine/bench/terminal_resize_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"
#include "engine/terminal/screen/modes.h"

namespace plinket::bench {
namespace {

class TerminalResizeBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }
  // Destroys the previous bench before building the next, so a reference from an earlier call
  // dangles after this one.
  TerminalResizeBench& make(TerminalResizeOptions options) {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    bench_ = terminal_resize_bench_create(c_allocator(), options).value();
    return *bench_;
  }
  static TerminalResizeOptions small(TerminalResizeMode mode) {
    TerminalResizeOptions options;
    options.terminal_cols = 20;
    options.terminal_rows = 6;
    options.fill_lines = 200;
    options.mode.value = uint8_t(mode);
    return options;
  }
  TerminalResizeBench* bench_ = nullptr;
};

TEST_F(TerminalResizeBenchTest, GeneratedLinesFollowTheWidth) {
  struct Case {
    uint16_t cols;
    size_t shortest;
    size_t longest;
  };
  // At 120 columns lengths run from 30, a quarter of the width, to 299, one short of two and a
  // half widths. At 40000 even the shortest line fills the 8192-byte buffer, which caps the
  // length.
  const Case cases[] = {{1, 1, 1}, {2, 1, 4}, {120, 30, 299}, {40000, 8192, 8192}};
  for (const Case& c : cases) {
    // Restarted for each width: the exact extremes depend on the sequence drawn.
    Xoshiro256 random = kTerminalResizeBenchRandomStart;
    uint8_t line[8192];
    size_t shortest = SIZE_MAX;
    size_t longest = 0;
    for (uint32_t i = 0; i < 2000; ++i) {
      bool empty = false;
      const size_t length = terminal_resize_bench_line(random, i, c.cols, line, empty);
      EXPECT_EQ(empty, i % 16 == 15);
      if (empty) continue;
      shortest = std::min(shortest, length);
      longest = std::max(longest, length);
    }
    EXPECT_EQ(shortest, c.shortest) << c.cols;
    EXPECT_EQ(longest, c.longest) << c.cols;
  }
}

TEST_F(TerminalResizeBenchTest, WideLinesCarryTheCjkCharacter) {
  Xoshiro256 random = kTerminalResizeBenchRandomStart;
  uint8_t line[8192];
  bool empty = false;
  size_t length = 0;
  for (uint32_t i = 0; i <= 7; ++i) length = terminal_resize_bench_line(random, i, 120, line, empty);
  ASSERT_GE(length, 11u);
  EXPECT_EQ(std::string_view(reinterpret_cast<char*>(line) + 8, 3), "\xE6\xBC\xA2");
  EXPECT_EQ(line[7], ' ');
}

TEST_F(TerminalResizeBenchTest, DrawsStayBelowTheirRange) {
  Xoshiro256 random = kTerminalResizeBenchRandomStart;
  EXPECT_EQ(terminal_resize_bench_random_below(random, 0), 0u);
  for (int i = 0; i < 100; ++i) EXPECT_LT(terminal_resize_bench_random_below(random, 7), 7u);
}

TEST_F(TerminalResizeBenchTest, StepsReturnToTheTerminalSize) {
  for (TerminalResizeMode mode : {TerminalResizeMode::cols, TerminalResizeMode::both}) {
    TerminalResizeBench& bench = make(small(mode));
    ASSERT_TRUE(bench_run(terminal_resize_bench_benchmark(bench)));
    EXPECT_EQ(bench.terminal.cols, 20);
    EXPECT_EQ(bench.terminal.rows, 6);
    EXPECT_EQ(bench.terminal.width_px, 200u);
    // 200 filled lines on a 6-row screen must still be held in the page list, most of them as
    // scrollback.
    EXPECT_GT(bench.terminal.screens.primary->pages.total_rows, 200u);
  }
}

TEST_F(TerminalResizeBenchTest, NoReflowSwitchesWraparoundOffAfterTheData) {
  TerminalResizeOptions options = small(TerminalResizeMode::cols_no_reflow);
  // With no loops the step resizes nothing. The data turns wraparound on, so finding it off proves
  // the switch came after the data was played.
  options.loops = 0;
  const std::string path = data_file("\x1b[?7h");
  options.data.value = path;
  TerminalResizeBench& bench = make(options);
  ASSERT_TRUE(bench_run(terminal_resize_bench_benchmark(bench)));
  EXPECT_FALSE(terminal::modes_get(bench.terminal.modes, terminal::Mode::wraparound));
}

TEST_F(TerminalResizeBenchTest, AFailingResizeIsLoggedOnce) {
  TerminalResizeOptions options = small(TerminalResizeMode::cols);
  // Zero columns make the resize fail. The caller sees BenchmarkFailed; the cause appears in the
  // log line alone.
  options.resize_cols = 0;
  TerminalResizeBench& bench = make(options);
  Result<void> result = bench_run(terminal_resize_bench_benchmark(bench));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  EXPECT_EQ(lines(), (std::vector<std::string>{"terminal-resize-bench: error resizing terminal err=error.InvalidValue"}));
}

TEST_F(TerminalResizeBenchTest, DataFileErrors) {
  TerminalResizeOptions options = small(TerminalResizeMode::cols);
  const std::string missing = missing_file();
  options.data.value = missing;
  ASSERT_FALSE(bench_run(terminal_resize_bench_benchmark(make(options))));
  // A directory can be opened but not read, which reaches the second error path. Both runs add to
  // the same captured log.
  const std::string folder = "/";
  options.data.value = folder;
  ASSERT_FALSE(bench_run(terminal_resize_bench_benchmark(make(options))));
  EXPECT_EQ(lines(), (std::vector<std::string>{"terminal-resize-bench: error opening data file err=error.FileNotFound",
                                               "terminal-resize-bench: error reading data file err=error.IsDir"}));
}

}  // namespace
}  // namespace plinket::bench
