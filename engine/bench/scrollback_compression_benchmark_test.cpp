/*
 * Runs the scrollback compression benchmark in its different modes on a terminal of 10 columns and
 * 3 rows, then looks at which pages ended up compressed. Each run builds a new bench and leaves it
 * in the fixture, so figures can read the page list after the step has finished. The report and
 * failure tests compare the exact text written as well.
 */
#include "engine/bench/scrollback_compression_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"
#include "engine/terminal/page/page_list.h"

namespace plinket::bench {
namespace {

class ScrollbackCompressionBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }
  Result<void> run(ScrollbackCompressionMode mode, std::optional<std::string> data) {
    // The old bench goes before path_ is reassigned below, and path_ itself outlives this call as
    // the new bench does.
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    ScrollbackCompressionOptions options;
    options.terminal_cols = 10;
    options.terminal_rows = 3;
    options.mode.value = uint8_t(mode);
    if (data) path_ = *data;
    if (data) options.data.value = path_;
    bench_ = scrollback_compression_bench_create(c_allocator(), options).value();
    return bench_run(scrollback_compression_bench_benchmark(*bench_));
  }
  ScrollbackCompressionFigures figures() const {
    return scrollback_compression_figures(bench_->terminal.screens.primary->pages);
  }
  // Some pages' worth of history rows, and the alternate screen left on.
  std::string history() {
    std::string bytes;
    // A line is 8 characters, so in 10 columns it takes one row without wrapping.
    for (int i = 0; i < 30000; ++i) bytes += "log line\r\n";
    // With the alternate screen active, the page counts hold only if setup and steps work on the
    // primary screen.
    return data_file(bytes + "\x1b[?1049h");
  }

  ScrollbackCompressionBench* bench_ = nullptr;
  std::string path_;
};

TEST_F(ScrollbackCompressionBenchTest, PassAndTimerStepsCompressTheSamePages) {
  const std::string data = history();
  ASSERT_TRUE(run(ScrollbackCompressionMode::compress, data));
  // A copy of the numbers, taken before the next run destroys this bench.
  const ScrollbackCompressionFigures pass = figures();
  EXPECT_GT(pass.pages, 1u);
  EXPECT_LT(pass.encoded, pass.raw / 10);
  ASSERT_TRUE(run(ScrollbackCompressionMode::incremental, data));
  EXPECT_EQ(figures().pages, pass.pages);
  // The noop run shows that the setup compresses nothing in this mode, so a count above 0 comes
  // from a step.
  ASSERT_TRUE(run(ScrollbackCompressionMode::noop, data));
  EXPECT_EQ(figures().pages, 0u);
}

TEST_F(ScrollbackCompressionBenchTest, RestoreFindsTheHistoryCompressedAndLeavesNone) {
  ASSERT_TRUE(run(ScrollbackCompressionMode::restore, history()));
  EXPECT_EQ(figures().pages, 0u);
}

TEST_F(ScrollbackCompressionBenchTest, ReportLine) {
  StderrCapture empty;
  ASSERT_TRUE(run(ScrollbackCompressionMode::report, std::nullopt));
  // An empty terminal has no history to compress, so raw is 0 and the ratio takes its zero branch.
  EXPECT_EQ(empty.text(), "scrollback-compression compressed=0 raw=0 encoded=0 ratio=0.00% savings=0\n");
  StderrCapture filled;
  ASSERT_TRUE(run(ScrollbackCompressionMode::report, history()));
  const ScrollbackCompressionFigures f = figures();
  const std::string text = filled.text();
  EXPECT_TRUE(text.starts_with("scrollback-compression compressed=" + std::to_string(f.pages) +
                               " raw=" + std::to_string(f.raw) + " encoded=" + std::to_string(f.encoded) + " ratio="))
      << text;
  // The plain subtraction equals the reported savings because this repetitive text encodes to less
  // than its raw size.
  EXPECT_TRUE(text.ends_with("% savings=" + std::to_string(f.raw - f.encoded) + "\n")) << text;
}

TEST_F(ScrollbackCompressionBenchTest, MissingDataFailsTheSetUp) {
  Result<void> result = run(ScrollbackCompressionMode::compress, missing_file());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  // The caller gets the general error, and the file error behind it shows up in the log line.
  EXPECT_EQ(lines(), (std::vector<std::string>{"scrollback-compression-bench: failed to prepare scrollback "
                                               "compression benchmark err=error.FileNotFound"}));
}

}  // namespace
}  // namespace plinket::bench
