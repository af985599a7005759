// Live pane output into a pane terminal in bytes per second, as the viewer
// receives it from %output lines: plain text, and text with tmux's octal
// escapes for every control byte.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/base/allocator.h"
#include "engine/base/bench_scale.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/tmux/tmux_pane_feed.h"

namespace plinket::terminal {
namespace {

// One line of data per notification, each ending in an escaped CR LF; with
// `colored`, each line also sets and resets a colour.
std::vector<std::string> output_data(bool colored) {
  std::mt19937 rng(4);
  std::vector<std::string> lines;
  size_t total = 0;
  const size_t bytes = bench_size<size_t>(4u << 20, 128u << 10);
  while (total < bytes) {
    std::string line = colored ? "\\033[3" + std::to_string(rng() % 8) + "m" : "";
    const int length = 20 + int(rng() % 60);
    for (int i = 0; i < length; ++i) line += char('a' + rng() % 26);
    line += colored ? "\\033[m\\015\\012" : "\\015\\012";
    total += line.size();
    lines.push_back(std::move(line));
  }
  return lines;
}

void BM_TmuxPaneFeedOutput(benchmark::State& state) {
  const std::vector<std::string> lines = output_data(state.range(0) != 0);
  Viewer viewer;
  (void)tmux_viewer_init(viewer, page_block_allocator(), c_allocator());
  ViewerWindow window{.id = 1, .width = 80, .height = 24, .layout_storage = {.parent = c_allocator()}};
  window.layout = tmux_layout_parse(block_arena_allocator(window.layout_storage), "b25d,80x24,0,0,0").value();
  (void)tmux_viewer_set_windows(viewer, std::span(&window, 1));
  size_t bytes = 0;
  for (auto _ : state) {
    for (const std::string& line : lines) {
      (void)tmux_pane_feed_output(viewer, 0, line);
      bytes += line.size();
    }
  }
  tmux_viewer_deinit(viewer);
  state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_TmuxPaneFeedOutput)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
