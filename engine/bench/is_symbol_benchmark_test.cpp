/*
 * Checks how many lookups and symbols the benchmark counts for small files, and that both modes
 * agree on them. run() takes a bench through its whole life, from create to destroy.
 */
#include "engine/bench/is_symbol_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class IsSymbolBenchTest : public BenchTest {
 protected:
  struct Counts {
    uint64_t lookups = 0;
    uint64_t symbols = 0;
    friend bool operator==(const Counts&, const Counts&) = default;
  };

  // No path leaves the data option unset. The counts are copied before the bench is destroyed, and
  // returned only if the run succeeded.
  Result<Counts> run(std::optional<std::string> path, IsSymbolMode mode) {
    IsSymbolOptions options;
    if (path) options.data.value = *path;
    options.mode.value = uint8_t(mode);
    Result<IsSymbolBench*> bench = is_symbol_bench_create(c_allocator(), options);
    EXPECT_TRUE(bench);
    Result<void> result = bench_run(is_symbol_bench_benchmark(**bench));
    const Counts counts{(*bench)->lookups, (*bench)->symbols};
    EXPECT_FALSE((*bench)->data_file.open);
    is_symbol_bench_destroy(c_allocator(), *bench);
    if (!result) return std::unexpected(result.error());
    return counts;
  }
};

TEST_F(IsSymbolBenchTest, DecodesAndLooksUpEveryCodepointInBothModes) {
  struct Case {
    std::string name;
    std::string bytes;
    Counts counts;
  };
  // U+2190 (arrow) and U+1F600 (emoji) are symbols, U+FFFD is not.
  std::string across_chunks(4094, 'a');
  across_chunks += "\xF0\x9F\x98\x80";  // its four bytes straddle the 4096-byte chunk edge
  // Counts are lookups, then symbols. The surrogate's three bytes give two lookups because ED A0
  // is rejected together and 80 then alone. The incomplete tail gives only the "a", since E2 86
  // reaches neither the accepting nor the rejecting state. 4094 letters and one emoji make 4095.
  const Case cases[] = {
      {"empty", "", {0, 0}},
      {"ascii", "abc", {3, 0}},
      {"arrow and emoji", "\xE2\x86\x90 \xF0\x9F\x98\x80", {3, 2}},
      {"overlong", "\xC0\x80", {2, 0}},
      {"surrogate", "\xED\xA0\x80", {2, 0}},
      {"incomplete tail", "a\xE2\x86", {1, 0}},
      {"across chunks", across_chunks, {4095, 1}},
  };
  for (const Case& c : cases) {
    const std::string path = data_file(c.bytes);
    for (IsSymbolMode mode : {IsSymbolMode::uucode, IsSymbolMode::table}) {
      Result<Counts> counts = run(path, mode);
      ASSERT_TRUE(counts) << c.name;
      EXPECT_EQ(*counts, c.counts) << c.name << " mode " << int(mode);
    }
  }
}

TEST_F(IsSymbolBenchTest, TheModePicksTheStep) {
  // A plain local bench is enough here, as the steps are compared by address and not run.
  IsSymbolBench bench;
  bench.mode = IsSymbolMode::table;
  EXPECT_EQ(is_symbol_bench_benchmark(bench).step, is_symbol_bench_step_table);
  bench.mode = IsSymbolMode::uucode;
  EXPECT_EQ(is_symbol_bench_benchmark(bench).step, is_symbol_bench_step_uucode);
}

TEST_F(IsSymbolBenchTest, NoDataAndMissingData) {
  Result<Counts> none = run(std::nullopt, IsSymbolMode::table);
  ASSERT_TRUE(none);
  EXPECT_EQ(none->lookups, 0u);
  Result<Counts> missing = run(missing_file(), IsSymbolMode::table);
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), Error::BenchmarkFailed);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "is-symbol-bench: error opening data file err=error.FileNotFound");
}

}  // namespace
}  // namespace plinket::bench
