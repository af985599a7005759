// "terminal-parser": the VT parser's state machine alone over a data file of
// recorded program output; the actions are dropped, no stream or terminal is
// involved. The timed step includes reading the file.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/parser.h"

namespace plinket::bench {

struct TerminalParserBench {
  std::optional<std::string_view> data_path;  // the runner's text
  BenchDataFile data_file;
  uint64_t bytes_parsed = 0;  // what tests check
};

Result<TerminalParserBench*> terminal_parser_bench_create(const Allocator& allocator,
                                                          const TerminalParserOptions& options);
void terminal_parser_bench_destroy(const Allocator& allocator, TerminalParserBench* bench);
Benchmark terminal_parser_bench_benchmark(TerminalParserBench& bench);

Result<void> terminal_parser_bench_setup(void* context);
Result<void> terminal_parser_bench_step(void* context);
void terminal_parser_bench_teardown(void* context);

// Every byte through parser_next in order, the actions dropped.
void terminal_parser_bench_feed(terminal::Parser& parser, std::span<const uint8_t> bytes);

}  // namespace plinket::bench
