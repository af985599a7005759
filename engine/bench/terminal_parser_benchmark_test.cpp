/*
 * Runs the parser benchmark through its whole setup, step and teardown cycle, checking the byte
 * count, that the file ends up closed, and the errors logged.
 */
#include "engine/bench/terminal_parser_benchmark.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class TerminalParserBenchTest : public BenchTest {
 protected:
  Result<void> run(std::optional<std::string> path) {
    // The context keeps only a view of the path, so the text is stored in the fixture first.
    if (path) path_ = *path;
    bench_.data_path = path ? std::optional<std::string_view>{path_} : std::nullopt;
    return bench_run(terminal_parser_bench_benchmark(bench_));
  }
  TerminalParserBench bench_;
  std::string path_;
};

TEST_F(TerminalParserBenchTest, ParsesTheWholeFileAndClosesIt) {
  // An empty file, exactly one chunk, and one byte more, to cover both ways the read loop can end.
  for (size_t size : {size_t(0), size_t(4096), size_t(4097)}) {
    // The step adds to bytes_parsed and never clears it, so each size starts from a fresh context.
    bench_ = {};
    ASSERT_TRUE(run(data_file(std::string(size, '\x1b'))));
    EXPECT_EQ(bench_.bytes_parsed, size);
    EXPECT_FALSE(bench_.data_file.open);
  }
  bench_ = {};
  ASSERT_TRUE(run(std::nullopt));
  EXPECT_EQ(bench_.bytes_parsed, 0u);
}

TEST_F(TerminalParserBenchTest, OpenAndReadFailures) {
  Result<void> missing = run(missing_file());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), Error::BenchmarkFailed);
  Result<void> unreadable = run(std::string("/"));
  ASSERT_FALSE(unreadable);
  EXPECT_FALSE(bench_.data_file.open);
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "terminal-stream-bench: error opening data file err=error.FileNotFound",
                         "terminal-stream-bench: error reading data file err=error.IsDir"}));
}

}  // namespace
}  // namespace plinket::bench
