// "terminal-formatter": a filled terminal written as plain text, VT text or
// HTML, by the screen or the terminal formatter, over the whole screen, the
// active area or the history; "report" prints the length and hash of what
// one pass wrote; "roundtrip" replays the text into a fresh terminal and
// requires that it formats to the same bytes.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/base/byte_writer.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/formatter/formatter_terminal.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr std::string_view kTerminalFormatterBenchScope = "terminal-formatter-bench";

enum class TerminalFormatterMode : uint8_t { noop = 0, format = 1, report = 2, roundtrip = 3 };

// The output and the pin map keep their storage when emptied, so passes
// after the first reuse it; the runner frees it with the context.
struct TerminalFormatterBench {
  Allocator allocator;
  TerminalFormatterOptions options;  // the data path borrowed from the runner
  std::optional<terminal::Terminal> terminal;
  ByteWriterGrowing output;
  terminal::FormatterPinMap pin_map;

  explicit TerminalFormatterBench(const Allocator& from) : allocator(from), output(from) {}
};

// None for a name that is no region.
std::optional<terminal::FormatterRegion> formatter_bench_region_from_name(std::string_view name);

Result<TerminalFormatterBench*> terminal_formatter_bench_create(const Allocator& allocator,
                                                                const TerminalFormatterOptions& options);
void terminal_formatter_bench_destroy(const Allocator& allocator, TerminalFormatterBench* bench);
Benchmark terminal_formatter_bench_benchmark(TerminalFormatterBench& bench);

Result<void> terminal_formatter_bench_setup(void* context);
Result<void> terminal_formatter_bench_prepare(TerminalFormatterBench& bench);
Result<void> terminal_formatter_bench_step_noop(void* context);
Result<void> terminal_formatter_bench_step_format(void* context);
Result<void> terminal_formatter_bench_step_report(void* context);
Result<void> terminal_formatter_bench_step_roundtrip(void* context);
Result<void> terminal_formatter_bench_roundtrip(TerminalFormatterBench& bench);
void terminal_formatter_bench_teardown(void* context);

void log_terminal_formatter_bench_format_error(Error error);

inline std::string_view terminal_formatter_bench_output(const TerminalFormatterBench& bench) {
  return byte_writer_growing_text(bench.output);
}

}  // namespace plinket::bench
