// "scrollback-compression": compressing a filled terminal's history in one
// pass or in the idle timer's small steps, restoring it, and a report of how
// well it compressed. The work is always on the primary screen's pages.
#pragma once

#include <cstdint>
#include <string_view>

#include "engine/bench/benchmark.h"
#include "engine/bench/terminal_bench_contexts.h"

namespace plinket::bench {

inline constexpr std::string_view kScrollbackCompressionBenchScope = "scrollback-compression-bench";

enum class ScrollbackCompressionMode : uint8_t { noop = 0, compress = 1, incremental = 2, restore = 3, report = 4 };

Benchmark scrollback_compression_bench_benchmark(ScrollbackCompressionBench& bench);

Result<void> scrollback_compression_bench_setup(void* context);
Result<void> scrollback_compression_bench_step_noop(void* context);
Result<void> scrollback_compression_bench_step_compress(void* context);
Result<void> scrollback_compression_bench_step_incremental(void* context);
Result<void> scrollback_compression_bench_step_restore(void* context);
Result<void> scrollback_compression_bench_step_report(void* context);

// The compressed pages of a list: their count, block bytes and encoded bytes.
struct ScrollbackCompressionFigures {
  uint64_t pages = 0;
  uint64_t raw = 0;
  uint64_t encoded = 0;
};
ScrollbackCompressionFigures scrollback_compression_figures(const terminal::PageList& list);

}  // namespace plinket::bench
