// "apc-parser": how fast the VT stream picks APC strings out of recorded
// output and parses them into kitty graphics and glyph-protocol commands.
// No terminal stands behind the stream: its handler takes the APC actions
// only, and each finished command is released at once.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/apc/apc_handler.h"
#include "engine/terminal/stream.h"

namespace plinket::bench {

inline constexpr std::string_view kApcParserBenchScope = "apc-parser-bench";

struct ApcBenchHandler {
  Allocator allocator;
  terminal::ApcHandler apc = terminal::kApcHandlerInitial;
  uint64_t commands = 0;  // what tests check

  Result<void> vt(const terminal::StreamAction& action);
};

void apc_bench_handler_apc_end(ApcBenchHandler& handler);

struct ApcParserBench {
  std::optional<std::string_view> data_path;  // the runner's text
  terminal::Stream<ApcBenchHandler> stream;
  BenchDataFile data_file;
};

Result<ApcParserBench*> apc_parser_bench_create(const Allocator& allocator, const ApcParserOptions& options);
// Releases the stream (an unfinished string's payload included) and the
// record.
void apc_parser_bench_destroy(const Allocator& allocator, ApcParserBench* bench);
Benchmark apc_parser_bench_benchmark(ApcParserBench& bench);

Result<void> apc_parser_bench_setup(void* context);
Result<void> apc_parser_bench_step(void* context);
void apc_parser_bench_teardown(void* context);

}  // namespace plinket::bench
