// "terminal-stream": recorded program output played through the VT stream
// and the terminal handler into a terminal with no host attached, read in
// 64 KiB chunks as a pty read gives them. Also the data-file log lines the
// terminal benchmarks share (scope "terminal-stream-bench").
#pragma once

#include <array>
#include <cstdint>
#include <optional>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_options.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr std::string_view kTerminalStreamBenchScope = "terminal-stream-bench";
inline constexpr size_t kTerminalStreamChunkBytes = 65536;

enum class GraphemeWidthMethod : uint8_t { legacy = 0, unicode = 1 };
inline constexpr std::array<std::string_view, 2> kGraphemeWidthMethods{"legacy", "unicode"};

struct TerminalStreamOptions {
  config::Arena arena;
  uint64_t scrollback_max_bytes = 10000;
  uint64_t continuation_max_bytes = 1048576;
  uint64_t osc_unknown_max_bytes = 0;
  BenchText data;
  uint16_t terminal_rows = 80;
  uint16_t terminal_cols = 120;
  BenchChoice grapheme_width{uint8_t(GraphemeWidthMethod::legacy)};
  bool continuation_enabled = false;
};
inline constexpr std::array<BenchOption<TerminalStreamOptions>, 8> kTerminalStreamOptionTable{{
    {"scrollback-max-bytes", &TerminalStreamOptions::scrollback_max_bytes},
    {"continuation-max-bytes", &TerminalStreamOptions::continuation_max_bytes},
    {"osc-unknown-max-bytes", &TerminalStreamOptions::osc_unknown_max_bytes},
    {"data", &TerminalStreamOptions::data},
    {"terminal-rows", &TerminalStreamOptions::terminal_rows},
    {"terminal-cols", &TerminalStreamOptions::terminal_cols},
    {"grapheme-width", &TerminalStreamOptions::grapheme_width, kGraphemeWidthMethods},
    {"continuation-enabled", &TerminalStreamOptions::continuation_enabled},
}};

// Invariant: `stream.handler.terminal` points at `terminal`, so the record
// stays where it was created.
struct TerminalStreamBench {
  TerminalStreamOptions options;  // the data path borrowed from the runner's record
  terminal::Terminal terminal;
  terminal::TerminalStream stream;
  BenchDataFile data_file;
  uint64_t bytes_fed = 0;  // what tests check
};

// InvalidValue for 0 rows or columns; nothing is left to release on error.
Result<TerminalStreamBench*> terminal_stream_bench_create(const Allocator& allocator,
                                                          const TerminalStreamOptions& options);
void terminal_stream_bench_destroy(const Allocator& allocator, TerminalStreamBench* bench);
Benchmark terminal_stream_bench_benchmark(TerminalStreamBench& bench);

Result<void> terminal_stream_bench_setup(void* context);
Result<void> terminal_stream_bench_step(void* context);
void terminal_stream_bench_teardown(void* context);

// "error opening data file err=" / "error reading data file err=", warnings
// under "terminal-stream-bench".
void log_bench_data_file_open_error(Error error);
void log_bench_data_file_read_error(std::optional<Error> error);

}  // namespace plinket::bench
