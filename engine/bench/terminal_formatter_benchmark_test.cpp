/*
 * Drives the formatter benchmark on a small terminal of 20 columns by 3 rows, where three short
 * lines fill the active area and further ones scroll into history. Some tests call setup and a
 * step directly, so that output and pin map can be inspected before teardown clears them. Others
 * go through bench_run and check the outcome and the logged lines.
 */
#include "engine/bench/terminal_formatter_benchmark.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class TerminalFormatterBenchTest : public BenchContextTest<TerminalFormatterBench, terminal_formatter_bench_destroy> {
 protected:
  TerminalFormatterBench& make(TerminalFormatterMode mode, std::optional<std::string> data) {
    // Releases the context of an earlier call, because bench_ holds one at a time and several
    // tests call make in a loop.
    release();
    TerminalFormatterOptions options;
    options.mode.value = uint8_t(mode);
    options.terminal_cols = 20;
    options.terminal_rows = 3;
    // The options only borrow the path as a view, so it is copied into a member that outlives this
    // call; the parameter itself dies on return.
    if (data) path_ = *data;
    if (data) options.data.value = path_;
    bench_ = terminal_formatter_bench_create(allocator_.allocator(), options).value();
    return *bench_;
  }
  std::string output() const { return std::string(terminal_formatter_bench_output(*bench_)); }

  std::string path_;
};

TEST_F(TerminalFormatterBenchTest, RegionsOfTheFilledTerminal) {
  const std::string data = data_file("one\r\ntwo\r\nthree\r\nfour\r\nfive");
  struct Case {
    uint8_t region;
    std::string_view text;
  };
  // Five lines on three rows leave the last three active and push "one" and "two" into history.
  // Region 0 covers both parts.
  const Case cases[] = {{0, "one\ntwo\nthree\nfour\nfive"}, {1, "three\nfour\nfive"}, {2, "one\ntwo"}};
  for (const Case& c : cases) {
    TerminalFormatterBench& bench = make(TerminalFormatterMode::report, data);
    bench.options.emit.value = 0;
    bench.options.region.value = c.region;
    ASSERT_TRUE(terminal_formatter_bench_setup(&bench));
    StderrCapture report;
    ASSERT_TRUE(terminal_formatter_bench_step_report(&bench));
    // The trailing space ends the number, so an expected 7 cannot match a report of 70.
    EXPECT_TRUE(report.text().starts_with("terminal-formatter bytes=" + std::to_string(c.text.size()) + " "));
    EXPECT_EQ(output(), c.text) << int(c.region);
  }
}

TEST_F(TerminalFormatterBenchTest, PinMapDescribesTheLastPassAlone) {
  TerminalFormatterBench& bench = make(TerminalFormatterMode::format, data_file("abc\r\ndef"));
  bench.options.emit.value = 0;
  bench.options.pin_map = true;
  bench.options.loops = 3;
  ASSERT_TRUE(terminal_formatter_bench_setup(&bench));
  ASSERT_TRUE(terminal_formatter_bench_step_format(&bench));
  EXPECT_EQ(output(), "abc\ndef");
  // ASCII text gives one coordinate per output byte. After three loops the count is 7, not 21,
  // which shows that the map is emptied between passes.
  EXPECT_EQ(bench.pin_map.coordinates.length, output().size());
  terminal_formatter_bench_teardown(&bench);
  EXPECT_FALSE(bench.terminal);
  EXPECT_EQ(bench.pin_map.coordinates.length, 0u);
  EXPECT_EQ(bench.output.writer.end, 0u);
}

TEST_F(TerminalFormatterBenchTest, HistoryOfATerminalWithoutScrollbackIsEmpty) {
  TerminalFormatterBench& bench = make(TerminalFormatterMode::format, data_file("short"));
  // Region 2 is the history, and a single short line never scrolls anything into it. The pass must
  // still succeed, with empty text.
  bench.options.region.value = 2;
  ASSERT_TRUE(terminal_formatter_bench_setup(&bench));
  ASSERT_TRUE(terminal_formatter_bench_step_format(&bench));
  EXPECT_EQ(output(), "");
}

TEST_F(TerminalFormatterBenchTest, RoundTrips) {
  // Mixes colour, bold, underline and a two-cell character, so that the replay has to restore both
  // styles and cell widths.
  const std::string styled = data_file("plain \x1b[1;31mred bold\x1b[0m \xE6\xBC\xA2\r\n\x1b[4munder\x1b[0m\r\nend");
  const std::string one_line = data_file("just one line");
  // Plain text ends its lines with a bare line feed, which a terminal does
  // not read as a return to the first column.
  struct Case {
    uint8_t emit;
    uint8_t formatter;
    const std::string& data;
    bool same;
  };
  // Emit 1 is VT text, tried with both formatters. Plain text survives when there is a single
  // line, but with several lines the second starts at the column where the first ended, so the
  // last case must fail.
  const Case cases[] = {
      {1, 0, styled, true}, {1, 1, styled, true}, {0, 0, one_line, true}, {0, 0, styled, false},
  };
  for (const Case& c : cases) {
    TerminalFormatterBench& bench = make(TerminalFormatterMode::roundtrip, c.data);
    bench.options.emit.value = c.emit;
    bench.options.formatter.value = c.formatter;
    EXPECT_EQ(bool(bench_run(terminal_formatter_bench_benchmark(bench))), c.same)
        << int(c.emit) << int(c.formatter) << c.data;
  }
  // Exactly one line is expected, from the one failing case; the three matching runs must log
  // nothing.
  EXPECT_EQ(lines(),
            (std::vector<std::string>{"terminal-formatter-bench: roundtrip failed err=error.RoundtripMismatch"}));
}

TEST_F(TerminalFormatterBenchTest, SetUpFailuresNameTheCause) {
  TerminalFormatterBench& missing = make(TerminalFormatterMode::format, missing_file());
  ASSERT_FALSE(bench_run(terminal_formatter_bench_benchmark(missing)));
  // A directory can be opened but not read as a file, so this failure comes from the read and not
  // from the open.
  TerminalFormatterBench& unreadable = make(TerminalFormatterMode::format, std::string("/"));
  ASSERT_FALSE(bench_run(terminal_formatter_bench_benchmark(unreadable)));
  EXPECT_EQ(lines(), (std::vector<std::string>{
                         "terminal-formatter-bench: failed to prepare formatter benchmark err=error.FileNotFound",
                         "terminal-formatter-bench: failed to prepare formatter benchmark err=error.ReadFailed"}));
}

TEST_F(TerminalFormatterBenchTest, RegionNames) {
  EXPECT_EQ(formatter_bench_region_from_name("active"), terminal::FormatterRegion::active);
  EXPECT_EQ(formatter_bench_region_from_name("history"), terminal::FormatterRegion::history);
  // The capital letter makes this an unknown name, as the lookup is case-sensitive.
  EXPECT_EQ(formatter_bench_region_from_name("Screen"), std::nullopt);
}

}  // namespace
}  // namespace plinket::bench
