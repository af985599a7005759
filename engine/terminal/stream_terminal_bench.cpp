// Stream throughput into a real terminal, at 80x24 and 120x40, for the
// shapes of output a terminal mostly sees, fed in 64 KiB slices as a read of
// a pty gives them, with a 10 MB history limit as a user would set one.
// "Warm" runs on a terminal whose history is already full (steady state);
// "Fresh" builds a new terminal for each pass, so page blocks are touched
// for the first time; "NoHistory" is warm with a history limit of 0, as the
// alternate screen has. Each run reports bytes per second against its
// target, time per byte, the memory the terminal holds afterwards and the
// page faults of a pass. Beside them, what a history of some of the shapes
// takes once compressed, at both sizes, in bytes per cell against its target.
// Instructions per byte come from callgrind with
// --toggle-collect='*stream_terminal_bench_feed*'.
#include <benchmark/benchmark.h>
#include <sys/resource.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/base/bench_target.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {

inline constexpr size_t kPtyReadBytes = 64u << 10;

inline void feed_in_reads(TerminalStream& stream, std::string_view all) {
  for (size_t offset = 0; offset < all.size(); offset += kPtyReadBytes) {
    stream_next_slice(stream, all.substr(offset, std::min(kPtyReadBytes, all.size() - offset)));
  }
}

// Out of line and named, so that a profiler can count only the measured bytes.
[[gnu::noinline]] void stream_terminal_bench_feed(TerminalStream& stream, const std::string& input) {
  feed_in_reads(stream, input);
}

namespace {

long minor_faults() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  return usage.ru_minflt;
}

// The shapes of output and the rates each must reach, in MB/s.
enum class Shape : uint8_t { plain_ascii, sgr_heavy, sgr_palette, cjk, scrolling_log };

double target_mb_per_s(Shape shape, bool warm_with_history) {
  switch (shape) {
    case Shape::plain_ascii:
      return warm_with_history ? 3000 : 2000;
    case Shape::sgr_heavy:
    case Shape::sgr_palette:
      return 400;
    case Shape::cjk:
    case Shape::scrolling_log:
      return 800;
  }
  return 0;
}

const std::string& input_of(Shape shape) {
  static const std::string inputs[] = {bench_plain_ascii(), bench_sgr_heavy(), bench_sgr_heavy(true),
                                       bench_cjk(), bench_scrolling_log()};
  return inputs[size_t(shape)];
}

void report(benchmark::State& state, const std::string& input, const BenchTerminal& bench, long faults,
            const BenchStopwatch& fed, double target) {
  const double bytes = double(state.iterations()) * double(input.size());
  state.SetBytesProcessed(int64_t(bytes));
  bench_target_megabytes(state, bytes, fed.seconds, target);
  state.counters["time_per_byte"] =
      benchmark::Counter(bytes, benchmark::Counter::kIsRate | benchmark::Counter::kInvert);
  state.counters["page_bytes"] = double(bench.pages.live_bytes);
  state.counters["other_bytes"] = double(bench.general.live_bytes);
  state.counters["faults"] = benchmark::Counter(double(faults), benchmark::Counter::kAvgIterations);
}

BenchTerminal* make_terminal(const benchmark::State& state, uint64_t history_max_bytes = 10'000'000) {
  return new BenchTerminal(uint16_t(state.range(0)), uint16_t(state.range(1)), history_max_bytes);
}

void run_warm(benchmark::State& state, Shape shape, uint64_t history_max_bytes = 10'000'000) {
  const std::string& input = input_of(shape);
  std::unique_ptr<BenchTerminal> bench(make_terminal(state, history_max_bytes));
  feed_in_reads(bench->stream, input);
  const long faults = minor_faults();
  BenchStopwatch fed;
  for (auto _ : state) {
    fed.start();
    stream_terminal_bench_feed(bench->stream, input);
    benchmark::DoNotOptimize(bench->terminal.active->cursor.x);
    fed.stop();
  }
  report(state, input, *bench, minor_faults() - faults, fed, target_mb_per_s(shape, history_max_bytes != 0));
}

void run_fresh(benchmark::State& state, Shape shape) {
  const std::string& input = input_of(shape);
  std::unique_ptr<BenchTerminal> bench;
  long faults = 0;
  BenchStopwatch fed;
  for (auto _ : state) {
    state.PauseTiming();
    bench.reset();
    bench.reset(make_terminal(state));
    const long before = minor_faults();
    state.ResumeTiming();
    fed.start();
    stream_terminal_bench_feed(bench->stream, input);
    benchmark::DoNotOptimize(bench->terminal.active->cursor.x);
    fed.stop();
    state.PauseTiming();
    faults += minor_faults() - before;
    state.ResumeTiming();
  }
  report(state, input, *bench, faults, fed, target_mb_per_s(shape, false));
}

void BM_TerminalPlainAsciiWarm(benchmark::State& state) { run_warm(state, Shape::plain_ascii); }
void BM_TerminalPlainAsciiFresh(benchmark::State& state) { run_fresh(state, Shape::plain_ascii); }
void BM_TerminalPlainAsciiNoHistory(benchmark::State& state) { run_warm(state, Shape::plain_ascii, 0); }
void BM_TerminalSgrHeavyWarm(benchmark::State& state) { run_warm(state, Shape::sgr_heavy); }
void BM_TerminalSgrHeavyFresh(benchmark::State& state) { run_fresh(state, Shape::sgr_heavy); }
void BM_TerminalSgrPaletteWarm(benchmark::State& state) { run_warm(state, Shape::sgr_palette); }
void BM_TerminalSgrPaletteFresh(benchmark::State& state) { run_fresh(state, Shape::sgr_palette); }
void BM_TerminalCjkWarm(benchmark::State& state) { run_warm(state, Shape::cjk); }
void BM_TerminalCjkFresh(benchmark::State& state) { run_fresh(state, Shape::cjk); }
void BM_TerminalScrollingLogWarm(benchmark::State& state) { run_warm(state, Shape::scrolling_log); }
void BM_TerminalScrollingLogFresh(benchmark::State& state) { run_fresh(state, Shape::scrolling_log); }

// The history a shape of output leaves, compressed by a full pass: the
// compressed pages' bytes over the cells of their rows.
void run_compressed_history(benchmark::State& state, Shape shape, double target) {
  const std::string& input = input_of(shape);
  for (auto _ : state) {
    BenchTerminal bench(uint16_t(state.range(0)), uint16_t(state.range(1)));
    stream_terminal_bench_feed(bench.stream, input);
    PageList& list = bench.terminal.active->pages;
    compress_scrollback_pages(list, CompressionMode::full);
    uint64_t encoded = 0;
    uint64_t cells = 0;
    for (const PageNode* node = list.first; node != nullptr; node = node->next) {
      if (!node->compressed) continue;
      encoded += node->compressed_data.length;
      cells += uint64_t{node->page.size.rows} * node->page.size.cols;
    }
    bench_target(state, "B/cell", cells != 0 ? double(encoded) / double(cells) : 0, target,
                 BenchBetter::lower);
  }
}

void BM_TerminalHistoryCompressedSgrHeavy(benchmark::State& state) {
  run_compressed_history(state, Shape::sgr_heavy, 3);
}
void BM_TerminalHistoryCompressedSgrPalette(benchmark::State& state) {
  run_compressed_history(state, Shape::sgr_palette, 3);
}
void BM_TerminalHistoryCompressedScrollingLog(benchmark::State& state) {
  run_compressed_history(state, Shape::scrolling_log, 3);
}

BENCHMARK(BM_TerminalPlainAsciiWarm)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalPlainAsciiFresh)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalPlainAsciiNoHistory)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrHeavyWarm)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrHeavyFresh)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrPaletteWarm)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrPaletteFresh)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalCjkWarm)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalCjkFresh)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalScrollingLogWarm)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalScrollingLogFresh)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalHistoryCompressedSgrHeavy)->Args({80, 24})->Args({120, 40})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalHistoryCompressedSgrPalette)->Args({80, 24})->Args({120, 40})->Iterations(1)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_TerminalHistoryCompressedScrollingLog)->Args({80, 24})->Args({120, 40})->Iterations(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
