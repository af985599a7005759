// "is-symbol": decodes a UTF-8 data file and looks every codepoint's symbol
// property up once, in the combined property table ("uucode") or in the
// dedicated symbol table ("table"). Invalid UTF-8 is looked up as U+FFFD.
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_options.h"
#include "engine/bench/benchmark.h"

namespace plinket::bench {

inline constexpr std::string_view kIsSymbolBenchScope = "is-symbol-bench";

enum class IsSymbolMode : uint8_t { uucode = 0, table = 1 };
inline constexpr std::array<std::string_view, 2> kIsSymbolModes{"uucode", "table"};

struct IsSymbolOptions {
  config::Arena arena;
  BenchText data;
  BenchChoice mode{uint8_t(IsSymbolMode::uucode)};
};
inline constexpr std::array<BenchOption<IsSymbolOptions>, 2> kIsSymbolOptionTable{{
    {"data", &IsSymbolOptions::data},
    {"mode", &IsSymbolOptions::mode, kIsSymbolModes},
}};

struct IsSymbolBench {
  std::optional<std::string_view> data_path;
  IsSymbolMode mode = IsSymbolMode::uucode;
  BenchDataFile data_file;
  uint64_t lookups = 0;  // what tests check; the sink keeps the flags
  uint64_t symbols = 0;
};

Result<IsSymbolBench*> is_symbol_bench_create(const Allocator& allocator, const IsSymbolOptions& options);
void is_symbol_bench_destroy(const Allocator& allocator, IsSymbolBench* bench);
// The step from bit 0 of the mode: set is the table step.
Benchmark is_symbol_bench_benchmark(IsSymbolBench& bench);

Result<void> is_symbol_bench_setup(void* context);
Result<void> is_symbol_bench_step_table(void* context);
Result<void> is_symbol_bench_step_uucode(void* context);
// Closes the data file; the teardown of the width and grapheme benchmarks
// has the same shape.
void is_symbol_bench_teardown(void* context);

}  // namespace plinket::bench
