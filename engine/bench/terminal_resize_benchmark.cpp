/*
 * Measures grid resizes on a terminal that setup resets and fills with reproducible lines, plus
 * recorded data if given. The column, row and combined steps share one helper that switches to
 * another size and back, so a completed cycle ends at the configured size. Every resize goes
 * through a single function that logs a failure and turns it into BenchmarkFailed, which ends the
 * step.
 */
#include "engine/bench/terminal_resize_benchmark.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/bench/bench_stream.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/terminal_full_reset.h"
#include "engine/terminal/terminal_resize.h"

namespace plinket::bench {

namespace {

// Has to equal the 8192 in the span type of terminal_resize_bench_line, or the array in the fill
// would not convert to it.
constexpr size_t kLineBytes = 8192;
constexpr uint64_t kNoopCycles = 50'000'000;
constexpr uint64_t kReflowCycles = 25;
constexpr uint64_t kNoReflowCycles = 1'500;
constexpr uint64_t kRowCycles = 2'500'000;

TerminalResizeBench& bench_of(void* context) { return *static_cast<TerminalResizeBench*>(context); }

TerminalResizeMode mode_of(const TerminalResizeBench& bench) { return TerminalResizeMode(bench.options.mode.value); }

// A letter below 26 from the low byte of one output.
uint8_t random_letter(Xoshiro256& random) {
  for (;;) {
    // Scales a byte to 0..25 through the high part of byte * 26. Since 256 % 26 is 22, products
    // whose low part is below 22 are redrawn, which leaves exactly 9 bytes for each letter. Byte
    // 11 gives 286, so low part 30 and letter 'b'; byte 10 gives 260, low part 4, and is rejected.
    const uint32_t m = uint32_t(xoshiro256_next(random) & 0xFF) * 26;
    if (m % 256 >= 22) return uint8_t('a' + m / 256);
  }
}

// Resizes away and back `cycles` times; the first failure ends it.
Result<void> cycle(TerminalResizeBench& bench, uint64_t per_loop, uint16_t cols, uint16_t rows) {
  // One cycle is two resizes, so the number of terminal_resize calls is twice this.
  const uint64_t cycles = uint64_t(bench.options.loops) * per_loop;
  for (uint64_t i = 0; i < cycles; ++i) {
    if (Result<void> away = terminal_resize_bench_resize(bench, cols, rows); !away) return away;
    Result<void> back = terminal_resize_bench_resize(bench, bench.options.terminal_cols, bench.options.terminal_rows);
    if (!back) return back;
  }
  return {};
}

}  // namespace

uint64_t terminal_resize_bench_random_below(Xoshiro256& random, uint64_t range) {
  if (range == 0) return 0;
  // Unsigned wraparound makes this 2^64 % range without a wider type. For range 10 it is 6, so low
  // halves 0 to 5 are redrawn to keep the results even. Range 0 had to be handled above, as the
  // modulo would divide by zero.
  const uint64_t threshold = (0 - range) % range;
  for (;;) {
    const unsigned __int128 product = (unsigned __int128)xoshiro256_next(random) * range;
    if (uint64_t(product) >= threshold) return uint64_t(product >> 64);
  }
}

uint16_t terminal_resize_bench_other_cols(const TerminalResizeOptions& options) {
  // Half the width unless a size was given, and at least 1: 80 columns become 40, and 1 stays 1
  // where halving would give 0.
  return options.resize_cols.value_or(std::max<uint16_t>(1, options.terminal_cols / 2));
}

uint16_t terminal_resize_bench_other_rows(const TerminalResizeOptions& options) {
  return options.resize_rows.value_or(std::max<uint16_t>(1, options.terminal_rows / 2));
}

size_t terminal_resize_bench_line(Xoshiro256& random, uint32_t index, uint16_t cols, std::span<uint8_t, 8192> line,
                                  bool& empty) {
  empty = index % 16 == 15;
  if (empty) return 0;
  // Past 32,771 columns a quarter of the width no longer fits the buffer:
  // such lines are all of the buffer's length.
  const uint64_t upper = std::min<uint64_t>(uint64_t(cols) * 5 / 2, kLineBytes);
  // Capping the lower bound at the upper one keeps the subtraction below from wrapping. At 80
  // columns the bounds are 20 and 200, so lengths run from 20 to 199 and many lines wrap.
  const uint64_t lower = std::min<uint64_t>(std::max<uint64_t>(1, cols / 4), upper);
  const size_t length = size_t(lower + terminal_resize_bench_random_below(random, upper - lower));
  const bool wide = index % 8 == 7;
  for (size_t p = 0; p < length;) {
    // The character goes in only if all three of its bytes fit, so a line never ends inside a
    // UTF-8 sequence; otherwise a letter fills the place.
    if (wide && p % 16 == 8 && p + 3 <= length) {
      line[p] = 0xE6;  // U+6F22, two cells wide
      line[p + 1] = 0xBC;
      line[p + 2] = 0xA2;
      p += 3;
    } else {
      line[p] = p % 8 == 7 ? uint8_t(' ') : random_letter(random);
      ++p;
    }
  }
  return length;
}

Benchmark terminal_resize_bench_benchmark(TerminalResizeBench& bench) {
  // Indexed by TerminalResizeMode. Both column modes share a step, which looks at the mode again
  // to choose its cycle count.
  static constexpr BenchmarkStep kSteps[] = {terminal_resize_bench_step_noop, terminal_resize_bench_step_cols,
                                             terminal_resize_bench_step_cols, terminal_resize_bench_step_rows,
                                             terminal_resize_bench_step_both};
  return {.context = &bench, .step = kSteps[bench.options.mode.value % 5], .setup = terminal_resize_bench_setup};
}

Result<void> terminal_resize_bench_setup(void* context) {
  TerminalResizeBench& bench = bench_of(context);
  terminal::terminal_full_reset(bench.terminal);
  terminal_resize_bench_fill(bench);
  if (Result<void> replayed = terminal_resize_bench_replay_data(bench); !replayed) return replayed;
  // Comes last on purpose: the fill needs wraparound on for its long lines to continue on the next
  // row, and replayed output may change the mode itself.
  if (mode_of(bench) == TerminalResizeMode::cols_no_reflow) {
    terminal::modes_set(bench.terminal.modes, terminal::Mode::wraparound, false);
  }
  return {};
}

void terminal_resize_bench_fill(TerminalResizeBench& bench) {
  if (bench.options.fill_lines == 0) return;
  terminal::TerminalStream stream;
  bench_stream_init(stream, bench.terminal, bench.allocator);
  // A copy of the constant, so the sequence starts over on every fill.
  Xoshiro256 random = kTerminalResizeBenchRandomStart;
  const uint16_t cols = bench.terminal.cols;
  uint8_t line[kLineBytes];
  for (uint32_t i = 0; i < bench.options.fill_lines; ++i) {
    if (i % 64 == 0) terminal::stream_next_slice(stream, std::string_view("\x1b[48;2;20;40;60m"));
    if (i % 64 == 32) terminal::stream_next_slice(stream, std::string_view("\x1b[m"));
    bool empty = false;
    const size_t length = terminal_resize_bench_line(random, i, cols, line, empty);
    if (!empty) terminal::stream_next_slice(stream, std::span<const uint8_t>{line, length});
    terminal::stream_next_slice(stream, std::string_view("\r\n"));
  }
  terminal::stream_terminal_deinit(stream);
}

Result<void> terminal_resize_bench_replay_data(TerminalResizeBench& bench) {
  return bench_stream_replay_data(bench.options.data.value, bench.terminal, bench.allocator,
                                  kTerminalResizeBenchScope);
}

Result<void> terminal_resize_bench_resize(TerminalResizeBench& bench, uint16_t cols, uint16_t rows) {
  // The cell size is the same on every call, so only the grid dimensions vary.
  const terminal::ResizeRequest request{
      .cell_width_px = 10, .cell_height_px = 20, .cell_size_present = true, .cols = cols, .rows = rows};
  if (Result<void> resized = terminal::terminal_resize(bench.terminal, bench.allocator, request); !resized) {
    log_warn(kTerminalResizeBenchScope, "error resizing terminal err={}", resized.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

Result<void> terminal_resize_bench_step_noop(void* context) {
  TerminalResizeBench& bench = bench_of(context);
  const uint64_t cycles = uint64_t(bench.options.loops) * kNoopCycles;
  for (uint64_t i = 0; i < cycles; ++i) {
    // Asks for the configured size every time, so this measures a request that does not alternate
    // between sizes.
    Result<void> resized = terminal_resize_bench_resize(bench, bench.options.terminal_cols, bench.options.terminal_rows);
    if (!resized) return resized;
  }
  return {};
}

Result<void> terminal_resize_bench_step_cols(void* context) {
  TerminalResizeBench& bench = bench_of(context);
  // The two column modes run different numbers of cycles per loop, so their total times compare
  // only after dividing by the count.
  const uint64_t per_loop = mode_of(bench) == TerminalResizeMode::cols_no_reflow ? kNoReflowCycles : kReflowCycles;
  return cycle(bench, per_loop, terminal_resize_bench_other_cols(bench.options), bench.options.terminal_rows);
}

Result<void> terminal_resize_bench_step_rows(void* context) {
  TerminalResizeBench& bench = bench_of(context);
  return cycle(bench, kRowCycles, bench.options.terminal_cols, terminal_resize_bench_other_rows(bench.options));
}

Result<void> terminal_resize_bench_step_both(void* context) {
  TerminalResizeBench& bench = bench_of(context);
  // Passes both new dimensions in one request, so columns and rows change together and not in two
  // separate resizes.
  return cycle(bench, kReflowCycles, terminal_resize_bench_other_cols(bench.options),
               terminal_resize_bench_other_rows(bench.options));
}

}  // namespace plinket::bench
