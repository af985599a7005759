// Printing into an 80x24 terminal that keeps wrapping and scrolling, in
// codepoints per second: through the run printer and, for comparison, one
// terminal_print per codepoint.
#include <benchmark/benchmark.h>

#include <random>
#include <span>
#include <vector>

#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_print.h"
#include "engine/terminal/terminal_print_slice.h"

namespace plinket::terminal {
namespace {

// Measures print throughput on three generated inputs: plain ASCII, ASCII mixed with CJK, and
// letters with combining marks. Each input is printed both a slice at a time and a codepoint at a
// time through the shared run template, so the two rates of a pair differ only in the print call.
// The terminal lives for a whole run and is not cleared between iterations, so later iterations
// print into a screen that is already full.
constexpr size_t kInputCodepoints = 1u << 16;
// The stream hands the printer the text between control sequences; long
// enough here to wrap over several rows.
constexpr size_t kSliceCodepoints = 512;

// The fixed seed makes each call return the same sequence, so both benchmarks of a pair print
// identical text. Values run from 0x20 to 0x7E.
std::vector<uint32_t> plain_ascii() {
  std::mt19937 rng(1);
  std::vector<uint32_t> out;
  while (out.size() < kInputCodepoints) out.push_back(0x20 + rng() % 95);
  return out;
}

// About one codepoint in eight a CJK ideograph.
std::vector<uint32_t> ascii_with_cjk() {
  std::mt19937 rng(2);
  std::vector<uint32_t> out;
  while (out.size() < kInputCodepoints) {
    out.push_back(rng() % 8 == 0 ? 0x4E00 + rng() % 0x5000 : 0x20 + rng() % 95);
  }
  return out;
}

// Letters each followed by one combining mark half of the time.
std::vector<uint32_t> combining_marks() {
  std::mt19937 rng(3);
  std::vector<uint32_t> out;
  while (out.size() < kInputCodepoints) {
    out.push_back('a' + rng() % 26);
    // A pair pushed at size 65535 ends the input at 65537, one past kInputCodepoints.
    if (rng() % 2 == 0) out.push_back(0x0300 + rng() % 0x30);
  }
  return out;
}

struct BenchTerminal {
  Terminal terminal;

  BenchTerminal() {
    TerminalOptions options;
    options.cols = 80;
    options.rows = 24;
    options.history_max_bytes = 4u << 20;
    terminal = terminal_init_from_options(page_block_allocator(), c_allocator(), options).value();
  }
  ~BenchTerminal() { terminal_deinit(terminal, c_allocator()); }
  // A copy would run terminal_deinit a second time for the same terminal.
  BenchTerminal(const BenchTerminal&) = delete;
  BenchTerminal& operator=(const BenchTerminal&) = delete;
};

template <bool kSlice>
void run(benchmark::State& state, const std::vector<uint32_t>& input) {
  BenchTerminal t;
  const std::span<const uint32_t> all(input);
  for (auto _ : state) {
    for (size_t at = 0; at < all.size(); at += kSliceCodepoints) {
      // The min shortens the last slice: 65537 codepoints give 128 full slices and one of a single
      // codepoint. A cut may also fall between a letter and its mark.
      const std::span<const uint32_t> slice = all.subspan(at, std::min(kSliceCodepoints, all.size() - at));
      // Decided at compile time, so the timed loop carries no test for the mode.
      if constexpr (kSlice) {
        if (!terminal_print_slice(t.terminal, slice)) state.SkipWithError("print failed");
      } else {
        for (uint32_t c : slice) {
          if (!terminal_print(t.terminal, c)) state.SkipWithError("print failed");
        }
      }
    }
    benchmark::DoNotOptimize(t.terminal.active->cursor.x);
  }
  // Counts the input's real size, so the rate stays right when it overshoots.
  state.SetItemsProcessed(int64_t(state.iterations() * input.size()));
}

void BM_PrintSliceAscii(benchmark::State& state) {
  // Static, so the input is built once, outside the timed loop, even if the library calls the
  // function repeatedly.
  static const std::vector<uint32_t> input = plain_ascii();
  run<true>(state, input);
}
void BM_PrintEachAscii(benchmark::State& state) {
  static const std::vector<uint32_t> input = plain_ascii();
  run<false>(state, input);
}
void BM_PrintSliceAsciiCjk(benchmark::State& state) {
  static const std::vector<uint32_t> input = ascii_with_cjk();
  run<true>(state, input);
}
void BM_PrintEachAsciiCjk(benchmark::State& state) {
  static const std::vector<uint32_t> input = ascii_with_cjk();
  run<false>(state, input);
}
void BM_PrintSliceCombining(benchmark::State& state) {
  static const std::vector<uint32_t> input = combining_marks();
  run<true>(state, input);
}
void BM_PrintEachCombining(benchmark::State& state) {
  static const std::vector<uint32_t> input = combining_marks();
  run<false>(state, input);
}

BENCHMARK(BM_PrintSliceAscii);
BENCHMARK(BM_PrintEachAscii);
BENCHMARK(BM_PrintSliceAsciiCjk);
BENCHMARK(BM_PrintEachAsciiCjk);
BENCHMARK(BM_PrintSliceCombining);
BENCHMARK(BM_PrintEachCombining);

}  // namespace
}  // namespace plinket::terminal
