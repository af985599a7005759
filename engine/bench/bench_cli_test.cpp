#include "engine/bench/bench_cli.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_runner.h"
#include "engine/bench/bench_test_util.h"
#include "engine/bench/benchmark_action.h"
#include "engine/bench/signpost.h"

namespace plinket::bench {
namespace {

class BenchCliTest : public BenchTest {};

TEST_F(BenchCliTest, NamesMatchExactly) {
  for (size_t i = 0; i < kBenchmarkActionCount; ++i) {
    const BenchmarkAction action = BenchmarkAction(i);
    EXPECT_EQ(benchmark_action_from_name(benchmark_action_name(action)), action);
  }
  for (std::string_view name : {"osc-pars", "scrollback-compressionX", "OSC-parser", "is-symbol ", ""}) {
    EXPECT_EQ(benchmark_action_from_name(name), std::nullopt) << name;
  }
}

TEST_F(BenchCliTest, UnknownNameIsLoggedAndFalse) {
  EXPECT_FALSE(plinket_benchmark_cli("Is-Symbol", ""));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "benchmark: unknown action=Is-Symbol");
  EXPECT_FALSE(plinket_benchmark_cli(nullptr, nullptr));
  EXPECT_TRUE(plinket_benchmark_cli("osc-parser", nullptr));
}

TEST_F(BenchCliTest, RunsABenchmarkOverItsDataFile) {
  signpost_recorder_clear();
  const std::string path = data_file("\xE2\x86\x90");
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
  signpost_recorder_clear();
  EXPECT_FALSE(plinket_benchmark_cli("osc-parser", ("--data=" + missing_file()).c_str()));
  ASSERT_GE(lines().size(), 2u);
  EXPECT_EQ(lines()[lines().size() - 2], "osc-parser-bench: error opening data file err=error.FileNotFound");
  EXPECT_EQ(lines().back(), "benchmark: failed to run action=osc-parser err=error.BenchmarkFailed");
  EXPECT_EQ(signpost_recorder_count(), 0u);
}

TEST_F(BenchCliTest, BenchmarksOfOtherSubsystemsParseTheirOptionsFirst) {
  Result<void> bad = benchmark_cli_run(c_allocator(), BenchmarkAction::screen_clone, "--mode=Render");
  ASSERT_FALSE(bad);
  EXPECT_EQ(bad.error(), Error::InvalidValue);
  Result<void> good = benchmark_cli_run(c_allocator(), BenchmarkAction::screen_clone, "--mode=render");
  ASSERT_FALSE(good);
  EXPECT_EQ(good.error(), Error::NotImplemented);
}

TEST_F(BenchCliTest, RunnerReleasesEverythingOnEveryPath) {
  const std::string path = data_file("0;title");
  for (std::string args : {std::string("--data=") + path + " --data=" + path, std::string("--bogus"),
                           std::string("--terminal-cols=0 --data=") + path}) {
    FailingAllocator allocator;
    (void)benchmark_cli_run(allocator.allocator(), BenchmarkAction::terminal_stream, args);
    EXPECT_EQ(allocator.live_bytes, 0u) << args;
  }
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
