// "osc-parser": how fast the OSC parser turns bodies into commands. The data
// file is a run of records, each an 8-byte little-endian length (at most
// 4096) and one OSC body (number, ";", payload; no introducer, no
// terminator). Commands are parsed and dropped, never dispatched.
#pragma once

#include <array>
#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_options.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/osc/osc_parser.h"

namespace plinket::bench {

inline constexpr std::string_view kOscParserBenchScope = "osc-parser-bench";
inline constexpr size_t kOscBenchRecordMaxBytes = 4096;

struct OscParserBenchOptions {
  config::Arena arena;
  BenchText data;
  uint64_t unknown_max_bytes = 0;
};
inline constexpr std::array<BenchOption<OscParserBenchOptions>, 2> kOscParserOptionTable{{
    {"data", &OscParserBenchOptions::data},
    {"unknown-max-bytes", &OscParserBenchOptions::unknown_max_bytes},
}};

struct OscParserBench {
  std::optional<std::string_view> data_path;
  uint64_t unknown_max_bytes = 0;
  terminal::OscParser parser;
  BenchDataFile data_file;
  uint64_t records_parsed = 0;  // what tests check; the sink keeps the commands
};

Result<OscParserBench*> osc_parser_bench_create(const Allocator& allocator,
                                                const OscParserBenchOptions& options);
void osc_parser_bench_destroy(const Allocator& allocator, OscParserBench* bench);
Benchmark osc_parser_bench_benchmark(OscParserBench& bench);

Result<void> osc_parser_bench_setup(void* context);
Result<void> osc_parser_bench_step(void* context);
void osc_parser_bench_teardown(void* context);

}  // namespace plinket::bench
