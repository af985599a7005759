/*
 * Measures how fast a data file passes through the terminal stream into a terminal. Create builds
 * the terminal and the stream once, and both last until destroy. Each run resets the terminal and
 * opens the file in set-up, feeds it chunk by chunk to its end in the step, and closes it in
 * teardown. The stream's handler points at the terminal inside the bench record, which fixes the
 * order of construction and release.
 */
#include "engine/bench/terminal_stream_benchmark.h"

#include <algorithm>

#include "engine/bench/bench_stream.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::bench {

namespace {

// Receives unclaimed strings and drops them; installed when the limit for unknown strings is above
// zero.
void ignore_unclaimed(terminal::StreamTerminalHandler&, const terminal::UnclaimedString&) {}

// The continuation starts with room for a typical unfinished sequence; it
// grows itself when one is longer.
void stream_continuation_init(terminal::TerminalStream& stream, const Allocator& allocator, uint64_t limit) {
  stream.tail_enabled = true;
  stream.tail.allocator = allocator;
  stream.tail.limit = limit;
  // Half as much again plus 128 bytes: a limit of 1048576 gives 4096 + 2048 + 128 = 6272, a limit
  // of 100 gives 278. Capping first keeps the sum small for any limit.
  const uint64_t c = std::min<uint64_t>(limit, 4096);
  const size_t capacity = size_t(c + c / 2 + 128);
  // A failed allocation is not an error here: the tail stays enabled, without the initial room.
  if (auto* bytes = static_cast<uint8_t*>(allocator.alloc(capacity, 1)); bytes != nullptr) {
    stream.tail.bytes = bytes;
    stream.tail.capacity = capacity;
  }
}

void stream_init(TerminalStreamBench& bench, const Allocator& allocator) {
  terminal::TerminalStream& stream = bench.stream;
  // Comes first because the lines below change the stream it sets up.
  bench_stream_init(stream, bench.terminal, allocator, bench.options.osc_unknown_max_bytes);
  if (bench.options.osc_unknown_max_bytes > 0) stream.handler.unclaimed_string = ignore_unclaimed;
  if (bench.options.continuation_enabled && bench.options.continuation_max_bytes > 0) {
    stream_continuation_init(stream, allocator, bench.options.continuation_max_bytes);
  }
}

}  // namespace

Result<TerminalStreamBench*> terminal_stream_bench_create(const Allocator& allocator,
                                                          const TerminalStreamOptions& options) {
  auto* bench = allocator.create<TerminalStreamBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->options = options;
  const bool clusters = GraphemeWidthMethod(options.grapheme_width.value) == GraphemeWidthMethod::unicode;
  Result<terminal::Terminal> made = bench_terminal_create(
      allocator, options.terminal_cols, options.terminal_rows, options.scrollback_max_bytes,
      clusters ? terminal::mode_bit(terminal::Mode::grapheme_cluster) : 0);
  if (!made) {
    allocator.destroy(bench);
    return std::unexpected(made.error());
  }
  // The terminal must be at its final address before stream_init, which ties the stream to it.
  bench->terminal = std::move(*made);
  stream_init(*bench, allocator);
  return bench;
}

void terminal_stream_bench_destroy(const Allocator& allocator, TerminalStreamBench* bench) {
  // The stream goes before the terminal its handler points at.
  terminal::stream_terminal_deinit(bench->stream);
  terminal::terminal_deinit(bench->terminal, allocator);
  allocator.destroy(bench);
}

Benchmark terminal_stream_bench_benchmark(TerminalStreamBench& bench) {
  return {.context = &bench,
          .step = terminal_stream_bench_step,
          .setup = terminal_stream_bench_setup,
          .teardown = terminal_stream_bench_teardown};
}

Result<void> terminal_stream_bench_setup(void* context) {
  auto& bench = *static_cast<TerminalStreamBench*>(context);
  // Gives every run the same starting terminal although the bench is reused. bytes_fed is not
  // reset and adds up over runs.
  terminal::terminal_full_reset(bench.terminal);
  return bench_data_file_open(bench.data_file, bench.options.data.value, kTerminalStreamBenchScope);
}

Result<void> terminal_stream_bench_step(void* context) {
  auto& bench = *static_cast<TerminalStreamBench*>(context);
  // Without a data file there is nothing to feed, and the step succeeds.
  if (!bench.data_file.open) return {};
  uint8_t chunk[kTerminalStreamChunkBytes];
  for (;;) {
    Result<size_t> got = bench_data_file_fill(bench.data_file, chunk);
    if (!got) {
      log_bench_data_file_read_error(got.error());
      // The file stays open here; teardown closes it.
      return std::unexpected(Error::BenchmarkFailed);
    }
    if (*got == 0) return {};
    terminal::stream_next_slice(bench.stream, std::span<const uint8_t>{chunk, *got});
    bench.bytes_fed += *got;
  }
}

// Closes the file and nothing else, so the terminal's final state can still be read after a run.
void terminal_stream_bench_teardown(void* context) {
  bench_data_file_close(static_cast<TerminalStreamBench*>(context)->data_file);
}

void log_bench_data_file_open_error(Error error) {
  bench_log_data_file_open_error(kTerminalStreamBenchScope, error);
}

void log_bench_data_file_read_error(std::optional<Error> error) {
  bench_log_data_file_read_error(kTerminalStreamBenchScope, error);
}

}  // namespace plinket::bench
