/*
 * Runs the benchmark over small files and a pipe and checks how many commands the stream's handler
 * counted. The file cases go through bench_run; the pipe case calls step and teardown itself, as
 * it supplies its own descriptor.
 */
#include "engine/bench/apc_parser_benchmark.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class ApcParserBenchTest : public BenchContextTest<ApcParserBench, apc_parser_bench_destroy> {
 protected:
  Result<void> run(std::optional<std::string> data) {
    // Tests call this more than once, so the earlier context goes before bench_ is overwritten.
    release();
    ApcParserOptions options;
    // The options hold only a view, so the fixture keeps the text alive for the context.
    if (data) path_ = *data;
    if (data) options.data.value = path_;
    bench_ = apc_parser_bench_create(allocator_.allocator(), options).value();
    return bench_run(apc_parser_bench_benchmark(*bench_));
  }

  std::string path_;
};

TEST_F(ApcParserBenchTest, ParsesEachCommandOnceAcrossChunkEdges) {
  const std::string kitty = "\x1b_Ga=t,f=24,s=1,v=1,i=7;AAAA\x1b\\";
  const std::string glyph = "\x1b_25a1;q\x1b\\";
  struct Case {
    std::string data;
    uint64_t commands;
  };
  // With 65526 bytes ahead of it, the 30-byte kitty string has 10 bytes in the first chunk and 20
  // in the next. The 65536-byte case fills one chunk exactly, so the end shows up as an empty
  // second read.
  const Case cases[] = {
      {"", 0},
      {"text " + kitty + " more \xE6\xBC\xA2 " + glyph, 2},
      // The kitty string straddles the 64 KiB chunk edge.
      {std::string(65536 - 10, 'x') + kitty + "tail", 1},
      {std::string(65536, 'y'), 0},
      {"\x1b_Xunknown\x1b\\", 0},
      // Ends inside a string: its payload goes with the context.
      {kitty.substr(0, 20), 0},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run(data_file(c.data)));
    EXPECT_EQ(bench_->stream.handler.commands, c.commands) << c.data.size();
    EXPECT_FALSE(bench_->data_file.open);
  }
}

TEST_F(ApcParserBenchTest, NoDataAndMissingData) {
  ASSERT_TRUE(run(std::nullopt));
  Result<void> missing = run(missing_file());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), Error::BenchmarkFailed);
  EXPECT_EQ(lines(), (std::vector<std::string>{"apc-parser-bench: error opening data file err=error.FileNotFound"}));
}

TEST_F(ApcParserBenchTest, APipeIsReadSequentially) {
  int fds[2];
  ASSERT_EQ(pipe(fds), 0);
  const std::string kitty = "\x1b_Ga=t,f=24,s=1,v=1,i=7;AAAA\x1b\\";
  ASSERT_EQ(write(fds[1], kitty.data(), kitty.size()), ssize_t(kitty.size()));
  // Closing the write end lets the reader see the end of input; otherwise the step would block
  // waiting for more.
  close(fds[1]);
  ApcParserOptions options;
  bench_ = apc_parser_bench_create(allocator_.allocator(), options).value();
  bench_->data_file = {.fd = fds[0], .open = true};
  ASSERT_TRUE(apc_parser_bench_step(bench_));
  apc_parser_bench_teardown(bench_);
  EXPECT_EQ(bench_->stream.handler.commands, 1u);
}

}  // namespace
}  // namespace plinket::bench
