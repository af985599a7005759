// Stream throughput into a real terminal, in bytes per second, at 80x24 and
// 120x40, for the shapes of output a terminal mostly sees. Each run also
// reports the memory the terminal holds afterwards (page blocks and
// everything else), with a 10 MB history limit as a user would set one.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

void run(benchmark::State& state, const std::string& input) {
  BenchTerminal bench(uint16_t(state.range(0)), uint16_t(state.range(1)), 10'000'000);
  for (auto _ : state) {
    stream_next_slice(bench.stream, input);
    benchmark::DoNotOptimize(bench.terminal.active->cursor.x);
  }
  state.SetBytesProcessed(int64_t(state.iterations() * input.size()));
  state.counters["page_bytes"] = double(bench.pages.live_bytes);
  state.counters["other_bytes"] = double(bench.general.live_bytes);
}

void BM_TerminalPlainAscii(benchmark::State& state) {
  static const std::string input = bench_plain_ascii();
  run(state, input);
}
void BM_TerminalSgrHeavy(benchmark::State& state) {
  static const std::string input = bench_sgr_heavy();
  run(state, input);
}
void BM_TerminalCjk(benchmark::State& state) {
  static const std::string input = bench_cjk();
  run(state, input);
}
void BM_TerminalScrollingLog(benchmark::State& state) {
  static const std::string input = bench_scrolling_log();
  run(state, input);
}

BENCHMARK(BM_TerminalPlainAscii)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrHeavy)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalCjk)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalScrollingLog)->Args({80, 24})->Args({120, 40});

}  // namespace
}  // namespace plinket::terminal
