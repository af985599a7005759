/*
 * Feeds hand-built record files to the benchmark and checks how many records it parsed, what it
 * logged and whether it closed the file. run() owns the bench from create to destroy, so it first
 * copies the results into the fixture's members, which therefore describe the latest run only.
 */
#include "engine/bench/osc_parser_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

std::string record(std::string_view body, std::optional<uint64_t> length = std::nullopt) {
  // A given length is written as it is, even where it does not match the body, and the body
  // follows in full.
  const uint64_t n = length.value_or(body.size());
  std::string out;
  for (int i = 0; i < 8; ++i) out += char(n >> (8 * i) & 0xFF);
  out += body;
  return out;
}

class OscParserBenchTest : public BenchTest {
 protected:
  // Runs the benchmark over `path` (none: no data option); the result.
  Result<void> run(std::optional<std::string> path, uint64_t unknown_max_bytes = 0) {
    OscParserBenchOptions options;
    if (path) options.data.value = *path;
    options.unknown_max_bytes = unknown_max_bytes;
    Result<OscParserBench*> bench = osc_parser_bench_create(c_allocator(), options);
    EXPECT_TRUE(bench);
    Result<void> result = bench_run(osc_parser_bench_benchmark(**bench));
    records_ = (*bench)->records_parsed;
    file_left_open_ = (*bench)->data_file.open;
    osc_parser_bench_destroy(c_allocator(), *bench);
    return result;
  }

  uint64_t records_ = 0;
  bool file_left_open_ = false;
};

TEST_F(OscParserBenchTest, ParsesEveryCompleteRecord) {
  struct Case {
    std::string name;
    std::string bytes;
    uint64_t records;
  };
  const std::string two = record("0;title") + record("8;;https://example.com");
  // In the case that ends inside a body, the 11 bytes kept are the 8 of the length and 3 of the
  // body's 5, so only the two records before it count.
  const Case cases[] = {
      {"empty file", "", 0},
      {"two records", two, 2},
      {"empty body", record(""), 1},
      {"longest body", record(std::string(4096, 'x')), 1},
      {"ends inside a length", two + "\x05\x00\x00", 2},
      {"ends inside a body", two + record("2;abc").substr(0, 11), 2},
      {"unknown number", record("12345;payload"), 1},
  };
  for (const Case& c : cases) {
    ASSERT_TRUE(run(data_file(c.bytes))) << c.name;
    EXPECT_EQ(records_, c.records) << c.name;
    EXPECT_FALSE(file_left_open_) << c.name;
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(OscParserBenchTest, LongRecordFailsWithoutALogLineAfterTheEarlierOnes) {
  // 4097 is one byte over the limit. The record before it has been parsed by then, so the count is
  // 1 although the run fails.
  Result<void> result = run(data_file(record("0;a") + record(std::string(4097, 'x'))));
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  EXPECT_EQ(records_, 1u);
  EXPECT_TRUE(lines().empty());
  EXPECT_FALSE(file_left_open_);
}

TEST_F(OscParserBenchTest, UnknownCommandsAreCapturedWithinTheLimit) {
  EXPECT_TRUE(run(data_file(record("12345;payload")), 64));
  EXPECT_EQ(records_, 1u);
}

TEST_F(OscParserBenchTest, WithoutDataTheStepDoesNothing) {
  // No path leaves the file unopened, and the step then returns success at once.
  ASSERT_TRUE(run(std::nullopt));
  EXPECT_EQ(records_, 0u);
}

TEST_F(OscParserBenchTest, MissingFileIsLoggedAndFailsTheSetUp) {
  Result<void> result = run(missing_file());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "osc-parser-bench: error opening data file err=error.FileNotFound");
}

}  // namespace
}  // namespace plinket::bench
