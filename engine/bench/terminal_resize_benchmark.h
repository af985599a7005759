// "terminal-resize": how fast a terminal full of generated output (and,
// optionally, recorded output) changes its grid size, with and without
// reflow. The content comes from a generator with a fixed start, so every
// run resizes the same terminal.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/bench/benchmark.h"
#include "engine/bench/kitty_pattern.h"
#include "engine/bench/terminal_bench_contexts.h"

namespace plinket::bench {

inline constexpr std::string_view kTerminalResizeBenchScope = "terminal-resize-bench";

enum class TerminalResizeMode : uint8_t { noop = 0, cols = 1, cols_no_reflow = 2, rows = 3, both = 4 };

Benchmark terminal_resize_bench_benchmark(TerminalResizeBench& bench);

Result<void> terminal_resize_bench_setup(void* context);
Result<void> terminal_resize_bench_step_noop(void* context);
Result<void> terminal_resize_bench_step_cols(void* context);
Result<void> terminal_resize_bench_step_rows(void* context);
Result<void> terminal_resize_bench_step_both(void* context);

// One resize with 10 by 20 pixel cells; logged and BenchmarkFailed on error.
Result<void> terminal_resize_bench_resize(TerminalResizeBench& bench, uint16_t cols, uint16_t rows);
void terminal_resize_bench_fill(TerminalResizeBench& bench);
Result<void> terminal_resize_bench_replay_data(TerminalResizeBench& bench);

// The other size a step switches to.
uint16_t terminal_resize_bench_other_cols(const TerminalResizeOptions& options);
uint16_t terminal_resize_bench_other_rows(const TerminalResizeOptions& options);

// The generator's fixed start, so every run fills the same lines.
inline constexpr Xoshiro256 kTerminalResizeBenchRandomStart{
    {0x06cb111d65a5c1bf, 0x40da23100476d73f, 0x9e39bc69fbd7a75b, 0x9c0744ad8eb1b1e2}};
// Uniform below `range` (Lemire's multiply-and-reject); 0 for range 0.
uint64_t terminal_resize_bench_random_below(Xoshiro256& random, uint64_t range);

// Generated line `index` into `line` (8192 bytes); its length, or none for
// an empty line. Exposed for tests.
size_t terminal_resize_bench_line(Xoshiro256& random, uint32_t index, uint16_t cols, std::span<uint8_t, 8192> line,
                                  bool& empty);

}  // namespace plinket::bench
