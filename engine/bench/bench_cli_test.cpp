/*
 * Drives the benchmark command the way a C caller would, and the runner beneath it where the error
 * value or the allocator matters. Tables of names and option strings are run one by one, then
 * checked against the returned result, the captured log lines, the signpost count or the bytes
 * still allocated. The signpost recorder keeps its count between calls, so tests clear it before
 * the runs they count.
 */
#include "engine/bench/bench_cli.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_runner.h"
#include "engine/bench/bench_test_util.h"
#include "engine/bench/benchmark_action.h"
#include "engine/bench/signpost.h"
#include "engine/terminal/containers/wyhash.h"

namespace plinket::bench {
namespace {

class BenchCliTest : public BenchTest {};

TEST_F(BenchCliTest, NamesMatchExactly) {
  // The round trip casts 0 up to the count, so it needs the actions to be numbered without gaps.
  for (size_t i = 0; i < kBenchmarkActionCount; ++i) {
    const BenchmarkAction action = BenchmarkAction(i);
    EXPECT_EQ(benchmark_action_from_name(benchmark_action_name(action)), action);
  }
  // A cut name, an added letter, another case, a trailing space and the empty text must all miss.
  for (std::string_view name : {"osc-pars", "scrollback-compressionX", "OSC-parser", "is-symbol ", ""}) {
    EXPECT_EQ(benchmark_action_from_name(name), std::nullopt) << name;
  }
}

TEST_F(BenchCliTest, UnknownNameIsLoggedAndFalse) {
  EXPECT_FALSE(plinket_benchmark_cli("Is-Symbol", ""));
  // The count is checked before the null call, which is turned down as an unknown name as well.
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "benchmark: unknown action=Is-Symbol");
  EXPECT_FALSE(plinket_benchmark_cli(nullptr, nullptr));
  // Null arguments read as no options, and the benchmark then runs without a data file.
  EXPECT_TRUE(plinket_benchmark_cli("osc-parser", nullptr));
}

TEST_F(BenchCliTest, RunsABenchmarkOverItsDataFile) {
  signpost_recorder_clear();
  // The three bytes are one UTF-8 character, U+2190.
  const std::string path = data_file("\xE2\x86\x90");
  // The quotes belong to the option syntax and are not part of the path that gets opened.
  const std::string args = "--mode=table --data=\"" + path + "\"";
  EXPECT_TRUE(plinket_benchmark_cli("is-symbol", args.c_str()));
  EXPECT_TRUE(plinket_benchmark_cli("osc-parser", ""));
  EXPECT_TRUE(plinket_benchmark_cli("terminal-stream", ("--terminal-rows=2 --data=" + path).c_str()));
  EXPECT_TRUE(lines().empty());
  EXPECT_EQ(signpost_recorder_count(), 3u);
}

TEST_F(BenchCliTest, FailuresNameTheBenchmarkAndTheError) {
  struct Case {
    std::string_view name;
    std::string args;
    std::string line;
  };
  // A word without dashes and an option the benchmark lacks both give InvalidField; a bad value
  // gives InvalidValue, and an option that needs a value but has none gives ValueRequired.
  const Case cases[] = {
      {"osc-parser", "data=x", "benchmark: failed to run action=osc-parser err=error.InvalidField"},
      {"terminal-stream", "--terminal-cols=0",
       "benchmark: failed to run action=terminal-stream err=error.InvalidValue"},
      {"is-symbol", "--mode=other", "benchmark: failed to run action=is-symbol err=error.InvalidValue"},
      {"hyperlink-map", "--data=x", "benchmark: failed to run action=hyperlink-map err=error.InvalidField"},
      {"osc-parser", "--unknown-max-bytes",
       "benchmark: failed to run action=osc-parser err=error.ValueRequired"},
  };
  for (const Case& c : cases) {
    EXPECT_FALSE(plinket_benchmark_cli(std::string(c.name).c_str(), c.args.c_str())) << c.args;
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(), c.line);
  }
  // Here the options parse and the run itself fails: the benchmark logs the cause, then the
  // command logs the general BenchmarkFailed, hence the last two lines. A failed run leaves no
  // signpost.
  signpost_recorder_clear();
  EXPECT_FALSE(plinket_benchmark_cli("osc-parser", ("--data=" + missing_file()).c_str()));
  ASSERT_GE(lines().size(), 2u);
  EXPECT_EQ(lines()[lines().size() - 2], "osc-parser-bench: error opening data file err=error.FileNotFound");
  EXPECT_EQ(lines().back(), "benchmark: failed to run action=osc-parser err=error.BenchmarkFailed");
  EXPECT_EQ(signpost_recorder_count(), 0u);
}

TEST_F(BenchCliTest, EveryTerminalBenchmarkRunsOnASmallFile) {
  std::string bytes;
  // Each line mixes styled text, a double-width character and an "e" with a combining accent. It
  // takes 15 columns, so it fits the 20 of the small screen, while 60 lines overflow its 5 rows
  // and give the scrollback benchmarks something to read.
  for (int i = 0; i < 60; ++i) bytes += "hello \x1b[1mbold\x1b[0m \xE6\xBC\xA2 e\xCC\x81\r\n";
  bytes += "\x1b_Ga=t,f=24,s=1,v=1,i=7;AAAA\x1b\\";
  const std::string data = " --data=" + data_file(bytes);
  const std::string small = " --terminal-rows=5 --terminal-cols=20";
  struct Case {
    std::string_view name;
    std::string args;
  };
  const Case cases[] = {
      {"terminal-resize", "--mode=both --fill-lines=30" + small + data},
      {"terminal-resize", "--mode=noop --loops=0 --fill-lines=10" + small},
      {"terminal-parser", data},
      {"terminal-formatter", "--mode=roundtrip" + small + data},
      {"terminal-formatter", "--loops=2 --emit=html --formatter=terminal --region=history --pin-map --unwrap" +
                                 small + data},
      {"terminal-formatter", "--mode=noop"},
      {"screen-clone", "--mode=render --loops=0" + small + data},
      {"screen-clone", "--mode=render-scroll-kitty-fixed --loops=0" + small},
      {"screen-clone", "--mode=render-output-overscan --loops=0" + small},
      {"screen-clone", "--mode=noop" + small},
      {"scrollback-search", "--needle=bold --compress" + small + data},
      {"scrollback-compression", "--mode=incremental" + small + data},
      {"page-compression", "--mode=decompress --page-size=100" + data},
      {"page-compression", "--mode=store --retained-pages=1 --page-size=100" + data},
      {"hyperlink-map", "--mode=lookup --entries=64 --loops=3"},
      {"hyperlink-map", "--entries=32 --load-percent=50"},
      {"apc-parser", data},
      {"codepoint-width", "--mode=wcwidth" + data},
      {"codepoint-width", "--mode=simd" + data},
      {"codepoint-width", "--mode=table" + data},
      {"grapheme-break", data},
      {"grapheme-break", "--mode=noop" + data},
  };
  for (const Case& c : cases) {
    // Cleared for each case, so the count of 1 below shows that this very run was recorded.
    signpost_recorder_clear();
    EXPECT_TRUE(plinket_benchmark_cli(std::string(c.name).c_str(), c.args.c_str())) << c.name << " " << c.args;
    EXPECT_EQ(signpost_recorder_count(), 1u) << c.name << " " << c.args;
    // A run that returns true but logs a warning still fails the test.
    EXPECT_TRUE(lines().empty()) << c.name << " " << c.args << ": " << (lines().empty() ? "" : lines()[0]);
  }
}

// The formatter's report mode says what its pass wrote: the output's length
// and hash, and with "pin-map" the size and hash of the map.
TEST_F(BenchCliTest, FormatterReportDescribesTheOutput) {
  const std::string args = "--mode=report --emit=plain --terminal-cols=20 --terminal-rows=3 --data=" +
                           data_file("abc\r\ndef\x1b[1mX\x1b[0m");
  // Plain output drops the escape codes and ends the first row with a bare newline: 3 + 1 + 4 = 8
  // bytes.
  const std::string text = "abc\ndefX";
  const uint64_t hash = terminal::wyhash(text.data(), text.size());
  struct Case {
    std::string options;
    // Matched as a prefix: the second case stops at "pin_hash=" because the map's hash is not
    // worked out here. Its 8 pins match the 8 bytes.
    std::string line;
  } cases[] = {
      {"", "terminal-formatter bytes=8 hash=" + std::to_string(hash) + " pins=0 pin_hash=" +
               std::to_string(terminal::wyhash(nullptr, 0)) + "\n"},
      {" --pin-map --loops=0", "terminal-formatter bytes=8 hash=" + std::to_string(hash) + " pins=8 pin_hash="},
  };
  for (const Case& c : cases) {
    StderrCapture err;
    EXPECT_TRUE(plinket_benchmark_cli("terminal-formatter", (args + c.options).c_str())) << c.options;
    const std::string written = err.text();
    // The report must be exactly one line, so the first newline is also the last byte.
    EXPECT_TRUE(written.starts_with(c.line) && written.ends_with("\n") && written.find('\n') == written.size() - 1)
        << c.options << ": " << written;
  }
  // The map's hash covers its coordinates: another screen of the same length differs.
  StderrCapture first;
  EXPECT_TRUE(plinket_benchmark_cli("terminal-formatter", (args + " --pin-map").c_str()));
  const std::string one = first.text();
  // This text also comes to 8 bytes, "abcdef" plus a newline plus "X", but its characters sit at
  // other cells.
  const std::string other = "--mode=report --emit=plain --pin-map --terminal-cols=20 --terminal-rows=3 --data=" +
                            data_file("abcdef\r\nX");
  StderrCapture second;
  EXPECT_TRUE(plinket_benchmark_cli("terminal-formatter", other.c_str()));
  const std::string two = second.text();
  // Only the tail from " pin_hash=" is compared, as the output hashes differ anyway and would hide
  // a map hash that ignored coordinates.
  EXPECT_NE(one.substr(one.find(" pin_hash=")), two.substr(two.find(" pin_hash="))) << one << two;
  EXPECT_TRUE(lines().empty());
}

TEST_F(BenchCliTest, TerminalBenchmarkOptionAndSetUpErrors) {
  struct Case {
    BenchmarkAction action;
    std::string_view args;
    Error error;
  };
  // Zero rows for the formatter gets past the options and fails in set-up, so the caller sees
  // BenchmarkFailed, while zero columns for the screen clone comes back as InvalidValue.
  const Case cases[] = {
      {BenchmarkAction::terminal_resize, "--mode=COLS", Error::InvalidValue},
      {BenchmarkAction::terminal_resize, "--mode", Error::ValueRequired},
      {BenchmarkAction::terminal_resize, "--resize-cols=70000", Error::InvalidValue},
      {BenchmarkAction::terminal_parser, "--mode=noop", Error::InvalidField},
      {BenchmarkAction::terminal_formatter, "--unwrap=yes", Error::InvalidValue},
      {BenchmarkAction::terminal_formatter, "--mode=formatting", Error::InvalidValue},
      {BenchmarkAction::terminal_formatter, "--terminal-rows=0", Error::BenchmarkFailed},
      {BenchmarkAction::screen_clone, "--mode=Render", Error::InvalidValue},
      {BenchmarkAction::screen_clone, "--terminal-cols=0", Error::InvalidValue},
      {BenchmarkAction::scrollback_search, "--bogus=1", Error::InvalidField},
      {BenchmarkAction::scrollback_compression, "--mode=Restore", Error::InvalidValue},
      {BenchmarkAction::page_compression, "--loops=0", Error::BenchmarkFailed},
      {BenchmarkAction::hyperlink_map, "--entries=24", Error::InvalidEntries},
      {BenchmarkAction::hyperlink_map, "--mode=Churn", Error::InvalidValue},
      {BenchmarkAction::apc_parser, "-data=x", Error::InvalidField},
      {BenchmarkAction::codepoint_width, "--mode=Table", Error::InvalidValue},
      {BenchmarkAction::grapheme_break, "--data", Error::ValueRequired},
  };
  for (const Case& c : cases) {
    FailingAllocator allocator;
    Result<void> result = benchmark_cli_run(allocator.allocator(), c.action, c.args);
    ASSERT_FALSE(result) << c.args;
    EXPECT_EQ(result.error(), c.error) << c.args;
    EXPECT_EQ(allocator.live_bytes, 0u) << c.args;
  }
  ASSERT_FALSE(lines().empty());
  // The first logged line comes from the seventh case: the six option errors before it are
  // returned without a log, since this test calls the runner and not the command.
  EXPECT_EQ(lines()[0], "terminal-formatter-bench: failed to prepare formatter benchmark err=error.InvalidValue");
}

TEST_F(BenchCliTest, RunnerReleasesEverythingOnEveryPath) {
  const std::string path = data_file("0;title");
  // The same option twice, an unknown option, and a refused screen size with a path already given;
  // the result is ignored because only the allocation balance matters.
  for (std::string args : {std::string("--data=") + path + " --data=" + path, std::string("--bogus"),
                           std::string("--terminal-cols=0 --data=") + path}) {
    FailingAllocator allocator;
    (void)benchmark_cli_run(allocator.allocator(), BenchmarkAction::terminal_stream, args);
    EXPECT_EQ(allocator.live_bytes, 0u) << args;
  }
  // Each pass sets another allocation to fail. A pass whose index lies beyond what the run needs
  // can succeed, so the error is checked only on failure, but the balance every time.
  for (size_t fail = 0; fail < 8; ++fail) {
    FailingAllocator allocator;
    allocator.fail_index = fail;
    Result<void> result =
        benchmark_cli_run(allocator.allocator(), BenchmarkAction::osc_parser, "--data=" + path);
    if (!result) {
      EXPECT_EQ(result.error(), Error::OutOfMemory) << fail;
    }
    EXPECT_EQ(allocator.live_bytes, 0u) << fail;
  }
}

}  // namespace
}  // namespace plinket::bench
