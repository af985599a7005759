// The io-reader's stream throughput into a real terminal, beside the
// terminal handler's own stream over the same input in the same run: the
// termio handler must keep the stream's fast paths. Output shapes and the
// 64 KiB reads are those of the terminal's own benchmark; the terminal
// mutex is held as the io-reader holds it.
#include <benchmark/benchmark.h>

#include <algorithm>
#include <memory>
#include <string>

#include "engine/terminal/stream_terminal_bench_util.h"
#include "engine/termio/termio_harness_test_util.h"

namespace plinket::termio {

namespace {

constexpr size_t kPtyReadBytes = 64u << 10;

struct BenchTermio {
  terminal::BenchTerminal bench;
  TermioHarness harness;

  BenchTermio(uint16_t cols, uint16_t rows) : bench(cols, rows, 10'000'000), harness(bench.terminal, c_allocator()) {}

  void drain() {
    while (mailbox_pop(&harness.renderer_mailbox)) {
    }
  }
};

// Out of line and named, so that a profiler can count only the measured bytes.
[[gnu::noinline]] void termio_stream_bench_feed(Termio& termio, const std::string& all) {
  for (size_t offset = 0; offset < all.size(); offset += kPtyReadBytes) {
    size_t len = std::min(kPtyReadBytes, all.size() - offset);
    termio_stream_next_slice(termio, {reinterpret_cast<const uint8_t*>(all.data()) + offset, len});
  }
}

[[gnu::noinline]] void terminal_stream_bench_feed(terminal::TerminalStream& stream, const std::string& all) {
  for (size_t offset = 0; offset < all.size(); offset += kPtyReadBytes) {
    terminal::stream_next_slice(stream, std::string_view(all).substr(offset, std::min(kPtyReadBytes, all.size() - offset)));
  }
}

void report(benchmark::State& state, const std::string& input) {
  state.SetBytesProcessed(int64_t(state.iterations()) * int64_t(input.size()));
}

void run_termio(benchmark::State& state, const std::string& input) {
  BenchTermio bench(uint16_t(state.range(0)), uint16_t(state.range(1)));
  termio_stream_bench_feed(*bench.harness.termio, input);
  for (auto _ : state) {
    termio_stream_bench_feed(*bench.harness.termio, input);
    benchmark::DoNotOptimize(bench.bench.terminal.active->cursor.x);
    bench.drain();
  }
  report(state, input);
}

void run_terminal(benchmark::State& state, const std::string& input) {
  terminal::BenchTerminal bench(uint16_t(state.range(0)), uint16_t(state.range(1)), 10'000'000);
  terminal_stream_bench_feed(bench.stream, input);
  for (auto _ : state) {
    terminal_stream_bench_feed(bench.stream, input);
    benchmark::DoNotOptimize(bench.terminal.active->cursor.x);
  }
  report(state, input);
}

const std::string& input(int shape) {
  static const std::string inputs[] = {terminal::bench_plain_ascii(), terminal::bench_sgr_heavy(),
                                       terminal::bench_cjk(), terminal::bench_scrolling_log()};
  return inputs[shape];
}

void BM_TermioPlainAscii(benchmark::State& state) { run_termio(state, input(0)); }
void BM_TerminalPlainAscii(benchmark::State& state) { run_terminal(state, input(0)); }
void BM_TermioSgrHeavy(benchmark::State& state) { run_termio(state, input(1)); }
void BM_TerminalSgrHeavy(benchmark::State& state) { run_terminal(state, input(1)); }
void BM_TermioCjk(benchmark::State& state) { run_termio(state, input(2)); }
void BM_TerminalCjk(benchmark::State& state) { run_terminal(state, input(2)); }
void BM_TermioScrollingLog(benchmark::State& state) { run_termio(state, input(3)); }
void BM_TerminalScrollingLog(benchmark::State& state) { run_terminal(state, input(3)); }

BENCHMARK(BM_TermioPlainAscii)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalPlainAscii)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TermioSgrHeavy)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalSgrHeavy)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TermioCjk)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalCjk)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TermioScrollingLog)->Args({80, 24})->Args({120, 40});
BENCHMARK(BM_TerminalScrollingLog)->Args({80, 24})->Args({120, 40});

}  // namespace
}  // namespace plinket::termio
