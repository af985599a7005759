// Searching the history of a terminal that holds 100,000 lines of a
// coloured service log: a whole screen search from init through steps and
// feeds to complete, for a needle compared at every position and one long
// enough for the skip table, and the window's matching alone.
#include <benchmark/benchmark.h>

#include <string_view>

#include "engine/base/bench_scale.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::terminal {
namespace {

constexpr std::string_view kNeedles[] = {"404", "/api/v1/item"};

BenchTerminal& log_terminal() {
  static BenchTerminal* bench = [] {
    auto* t = new BenchTerminal(80, 24);
    std::string log = bench_scrolling_log(bench_size<uint64_t>(100000, 2000));
    stream_next_slice(t->stream, log);
    return t;
  }();
  return *bench;
}

std::span<const uint8_t> needle_bytes(int64_t which) {
  std::string_view needle = kNeedles[which];
  return {reinterpret_cast<const uint8_t*>(needle.data()), needle.size()};
}

// Every page of the list in one forward window; the bytes it took.
uint64_t fill_window(SlidingWindow& window, PageList& list) {
  uint64_t bytes = 0;
  for (PageNode* node = list.first; node != nullptr; node = node->next) {
    Result<SlidingWindowAppend> appended = sliding_window_append_node(window, node);
    if (appended) bytes += appended->bytes;
  }
  return bytes;
}

// The plain text of every page, which the active and history windows read
// between them.
uint64_t screen_bytes(PageList& list) {
  Result<SlidingWindow> window = sliding_window_init(c_allocator(), SlidingWindowDirection::forward, {});
  uint64_t bytes = fill_window(*window, list);
  sliding_window_deinit(*window);
  return bytes;
}

// Formatting every page again is as slow as a search: once per run.
uint64_t log_screen_bytes() {
  static const uint64_t bytes = screen_bytes(log_terminal().terminal.active->pages);
  return bytes;
}

void screen_search_history(benchmark::State& state) {
  BenchTerminal& bench = log_terminal();
  Screen& screen = *bench.terminal.active;
  uint64_t matches = 0;
  for (auto _ : state) {
    Result<ScreenSearch> search = screen_search_init(c_allocator(), screen, needle_bytes(state.range(0)));
    if (!search) {
      state.SkipWithError("init failed");
      break;
    }
    while (true) {
      Result<void> step = screen_search_next(*search);
      if (step) continue;
      if (step.error() != Error::FeedRequired || !screen_search_feed(*search)) break;
    }
    matches = screen_search_count(*search);
    screen_search_deinit(*search, true);
  }
  state.SetBytesProcessed(static_cast<int64_t>(log_screen_bytes() * state.iterations()));
  state.counters["matches"] = static_cast<double>(matches);
}

void sliding_window_matches(benchmark::State& state) {
  BenchTerminal& bench = log_terminal();
  Result<SlidingWindow> window =
      sliding_window_init(c_allocator(), SlidingWindowDirection::forward, needle_bytes(state.range(0)));
  uint64_t bytes = 0;
  uint64_t matches = 0;
  for (auto _ : state) {
    state.PauseTiming();
    sliding_window_clear(*window);
    bytes += fill_window(*window, bench.terminal.active->pages);
    state.ResumeTiming();
    while (std::optional<SearchHighlight> match = sliding_window_next(*window)) {
      benchmark::DoNotOptimize(match->chunks);
      ++matches;
    }
  }
  sliding_window_deinit(*window);
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  state.counters["matches"] = static_cast<double>(matches) / static_cast<double>(state.iterations());
}

BENCHMARK(screen_search_history)->ArgName("needle")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);
BENCHMARK(sliding_window_matches)->ArgName("needle")->DenseRange(0, 1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
