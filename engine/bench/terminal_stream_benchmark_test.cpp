/*
 * Plays small byte files through a terminal stream benchmark and checks the byte count, the rows
 * left on a 10 by 3 terminal, and the stream's settings. A test builds options with small(), hands
 * them to make(), which fills bench_, and then drives the benchmark with run(). Everything is
 * allocated through one counting allocator, so TearDown can tell whether destroying the benchmark
 * gave all of it back.
 */
#include "engine/bench/terminal_stream_benchmark.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::bench {
namespace {

class TerminalStreamBenchTest : public BenchTest {
 protected:
  // bench_ must be null or a live benchmark here. A test that destroys it itself has to clear or
  // replace the pointer, or it would be destroyed twice. The byte count is read after that, when
  // nothing may be left.
  void TearDown() override {
    if (bench_ != nullptr) terminal_stream_bench_destroy(allocator_.allocator(), bench_);
    EXPECT_EQ(allocator_.live_bytes, 0u);
    BenchTest::TearDown();
  }

  TerminalStreamOptions small(std::optional<std::string> path = std::nullopt) {
    TerminalStreamOptions options;
    options.terminal_cols = 10;
    options.terminal_rows = 3;
    if (path) {
      // The parameter ends with this call, so the option is set from the copy that the fixture
      // holds.
      paths_.push_back(*path);
      options.data.value = paths_.back();
    }
    return options;
  }

  Result<void> make(const TerminalStreamOptions& options) {
    Result<TerminalStreamBench*> made = terminal_stream_bench_create(allocator_.allocator(), options);
    // On failure bench_ keeps its earlier value, so a refused creation in a fresh test leaves it
    // null.
    if (!made) return std::unexpected(made.error());
    bench_ = *made;
    return {};
  }

  Result<void> run() { return bench_run(terminal_stream_bench_benchmark(*bench_)); }

  std::vector<std::string> text() {
    std::vector<std::string> out;
    for (const std::string& row : terminal::probe_state(bench_->terminal).rows)
      out.push_back(row.substr(0, row.find('|')));
    return out;
  }

  FailingAllocator allocator_;
  TerminalStreamBench* bench_ = nullptr;
  std::vector<std::string> paths_;
};

TEST_F(TerminalStreamBenchTest, PlaysTheFileIntoTheTerminal) {
  ASSERT_TRUE(make(small(data_file("hello\r\n\x1b[1mworld\x1b[0m"))));
  ASSERT_TRUE(run());
  // 7 bytes for hello and its line end, 4 for bold on, 5 for world and 4 for the reset make 20.
  // Control bytes count like letters.
  EXPECT_EQ(bench_->bytes_fed, 20u);
  EXPECT_EQ(text(), (std::vector<std::string>{"hello", "world", ""}));
  EXPECT_FALSE(bench_->data_file.open);
  EXPECT_TRUE(lines().empty());
}

TEST_F(TerminalStreamBenchTest, SequencesSplitAcrossTheChunkEdgeApplyWhole) {
  // Each row takes 10 letters; the CSI straddles the 64 KiB edge.
  std::string bytes(kTerminalStreamChunkBytes - 2, 'a');
  // Two bytes short of the chunk, the letters leave room for ESC and "[" only, and "2J" opens the
  // next chunk. Had the parser lost its state in between, "2J" would be printed and the letters
  // would stay.
  bytes += "\x1b[2J\x1b[Hxy\xE2\x86\x90";
  ASSERT_TRUE(make(small(data_file(bytes))));
  ASSERT_TRUE(run());
  EXPECT_EQ(bench_->bytes_fed, bytes.size());
  EXPECT_EQ(text()[0], "xy\xE2\x86\x90");
}

TEST_F(TerminalStreamBenchTest, ExactChunkAndOneByteMore) {
  for (size_t size : {kTerminalStreamChunkBytes, kTerminalStreamChunkBytes + 1}) {
    // The pointer is cleared at the end of each round as well, so make() does not overwrite a live
    // benchmark and TearDown does not see a destroyed one.
    bench_ = nullptr;
    ASSERT_TRUE(make(small(data_file(std::string(size, 'z')))));
    ASSERT_TRUE(run());
    EXPECT_EQ(bench_->bytes_fed, size);
    terminal_stream_bench_destroy(allocator_.allocator(), bench_);
    bench_ = nullptr;
  }
}

TEST_F(TerminalStreamBenchTest, SetUpResetsTheTerminalAndKeepsTheGraphemeMode) {
  TerminalStreamOptions options = small(data_file(""));
  options.grapheme_width.value = uint8_t(GraphemeWidthMethod::unicode);
  ASSERT_TRUE(make(options));
  // Dirties the terminal before the run: text on the screen and mode 2027 switched off. The data
  // file is empty, so blank rows and the mode back on can only come from the run's set-up.
  terminal::stream_next_slice(bench_->stream, std::string_view("left over\x1b[?2027l"));
  ASSERT_TRUE(run());
  EXPECT_EQ(text(), (std::vector<std::string>{"", "", ""}));
  EXPECT_TRUE(terminal::modes_get(bench_->terminal.modes, terminal::Mode::grapheme_cluster));
}

TEST_F(TerminalStreamBenchTest, ContinuationSettings) {
  struct Case {
    bool enabled;
    uint64_t max_bytes;
    bool on;
    size_t capacity;
  };
  // The tail is on only when it is enabled and its limit is not zero. Under the 1048576 byte limit
  // the capacity starts at 6272, so the limit is not reserved up front.
  const Case cases[] = {
      {false, 1048576, false, 0},
      {true, 1048576, true, 6272},
      {true, 100, true, 278},
      {true, 0, false, 0},
  };
  for (const Case& c : cases) {
    TerminalStreamOptions options = small();
    options.continuation_enabled = c.enabled;
    options.continuation_max_bytes = c.max_bytes;
    ASSERT_TRUE(make(options));
    EXPECT_EQ(bench_->stream.tail_enabled, c.on) << c.max_bytes;
    EXPECT_EQ(bench_->stream.tail.capacity, c.capacity) << c.max_bytes;
    terminal_stream_bench_destroy(allocator_.allocator(), bench_);
    bench_ = nullptr;
  }
}

TEST_F(TerminalStreamBenchTest, UnknownOscCallbackOnlyWithALimit) {
  TerminalStreamOptions options = small();
  ASSERT_TRUE(make(options));
  EXPECT_EQ(bench_->stream.handler.unclaimed_string, nullptr);
  EXPECT_EQ(bench_->stream.parser.osc_parser.unknown_max_bytes, 0u);
  // The ordinary capture limit, 8 MiB, stands apart from the limit for unknown strings, which is
  // zero unless the option sets it.
  EXPECT_EQ(bench_->stream.parser.osc_parser.capture_max_bytes, 8388608u);
  terminal_stream_bench_destroy(allocator_.allocator(), bench_);
  options.osc_unknown_max_bytes = 32;
  ASSERT_TRUE(make(options));
  EXPECT_NE(bench_->stream.handler.unclaimed_string, nullptr);
  EXPECT_EQ(bench_->stream.parser.osc_parser.unknown_max_bytes, 32u);
}

TEST_F(TerminalStreamBenchTest, ZeroRowsOrColumnsFailBeforeTheSetUp) {
  TerminalStreamOptions options = small();
  options.terminal_rows = 0;
  Result<void> made = make(options);
  ASSERT_FALSE(made);
  // Creation itself fails, so bench_ stays null and TearDown only checks that the failed attempts
  // left no memory behind.
  EXPECT_EQ(made.error(), Error::InvalidValue);
  options = small();
  options.terminal_cols = 0;
  made = make(options);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), Error::InvalidValue);
}

TEST_F(TerminalStreamBenchTest, NoDataAndMissingData) {
  ASSERT_TRUE(make(small()));
  ASSERT_TRUE(run());
  EXPECT_EQ(bench_->bytes_fed, 0u);
  terminal_stream_bench_destroy(allocator_.allocator(), bench_);
  // Creation does not open the file, so a missing one is noticed only by the run. The single log
  // line also shows that the earlier run without data logged nothing.
  ASSERT_TRUE(make(small(missing_file())));
  Result<void> result = run();
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "terminal-stream-bench: error opening data file err=error.FileNotFound");
}

TEST_F(TerminalStreamBenchTest, QueriesReachNoHost) {
  // A cursor position query, a device attributes query and a bell, none of which may print
  // anything or stop the run.
  ASSERT_TRUE(make(small(data_file("\x1b[6n\x1b[c\x07ok"))));
  ASSERT_TRUE(run());
  EXPECT_EQ(text()[0], "ok");
}

}  // namespace
}  // namespace plinket::bench
