// Formatting a terminal that holds 10,000 lines of a coloured service log,
// in each form, with and without a pin map, and on the per-cell path that
// an unused codepoint-map entry forces. The smoke run keeps 1,000 lines.
#include <benchmark/benchmark.h>

#include "engine/base/bench_scale.h"
#include "engine/terminal/formatter/formatter_terminal.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

// Built on the first call and shared by all argument combinations, so the log is generated and
// parsed once, outside the timed loops.
BenchTerminal& log_terminal() {
  static BenchTerminal* bench = [] {
    auto* t = new BenchTerminal(120, 40);
    std::string log = bench_scrolling_log(bench_size<uint64_t>(10000, 1000));
    stream_next_slice(t->stream, log);
    return t;
  }();
  return *bench;
}

void format_screen(benchmark::State& state) {
  auto format = static_cast<FormatterFormat>(state.range(0));
  bool with_map = state.range(1) != 0;
  bool per_cell = state.range(2) != 0;
  BenchTerminal& bench = log_terminal();
  // The screen region yields a record even for a terminal without history, so the result is
  // dereferenced unchecked.
  auto record = formatter_init({.format = format}, bench.terminal, FormatterRegion::screen);
  ScreenFormatter formatter = std::get<ScreenFormatter>(*record);
  // A non-empty map alone turns off the page formatter's run path; the entry need not match a cell
  // in the log.
  const CodepointMapEntry unused[] = {{0x10FFFD, 0x10FFFD, uint32_t{'?'}}};
  if (per_cell) formatter.options.codepoint_map = unused;
  ByteWriterGrowing out(c_allocator());
  uint64_t bytes = 0;
  for (auto _ : state) {
    // Rewinding keeps the grown buffer, so later iterations measure formatting rather than
    // allocation.
    out.writer.end = 0;
    FormatterPinMap map;
    // The formatter keeps a pointer to this iteration's map, so it must be set again each time
    // round.
    if (with_map) formatter.pin_map = FormatterPinMapRef{c_allocator(), &map};
    if (!formatter_format_screen(formatter, out.writer)) state.SkipWithError("format failed");
    bytes += out.writer.end;
    benchmark::DoNotOptimize(out.writer.buffer);
    formatter_pin_map_deinit(map, c_allocator());
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  // Rows per pass times passes; kIsRate divides that by the elapsed time.
  state.counters["rows"] = benchmark::Counter(static_cast<double>(bench.terminal.active->pages.total_rows) *
                                                  static_cast<double>(state.iterations()),
                                              benchmark::Counter::kIsRate);
  byte_writer_growing_free(out);
}

BENCHMARK(format_screen)
    ->ArgNames({"form", "pin_map", "per_cell"})
    ->ArgsProduct({{0, 1, 2}, {0, 1}, {0, 1}})
    ->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
