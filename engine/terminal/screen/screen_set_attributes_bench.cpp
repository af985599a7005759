// SGR into the cursor's style: bytes of CSI ... m per second, for the
// sequences colourful output is made of (palette and RGB colours, weight,
// resets), with the commit to the page that each change costs.
#include <benchmark/benchmark.h>

#include <random>
#include <string>
#include <vector>

#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/screen/screen.h"
#include "engine/terminal/screen/screen_set_attributes.h"

namespace plinket::terminal {
namespace {

struct Sequence {
  std::vector<uint16_t> params;
  uint32_t separators = 0;
  size_t bytes = 0;  // as sent: ESC [ params m
};

std::vector<Sequence> sequences() {
  std::mt19937 rng(4);
  std::vector<Sequence> out;
  for (int i = 0; i < 4096; ++i) {
    Sequence s;
    switch (rng() % 5) {
      case 0: s.params = {static_cast<uint16_t>(rng() % 2), static_cast<uint16_t>(30 + rng() % 8)}; break;
      case 1: s.params = {38, 5, static_cast<uint16_t>(rng() % 256)}; break;
      case 2:
        s.params = {1, 38, 2, static_cast<uint16_t>(rng() % 256), static_cast<uint16_t>(rng() % 256),
                    static_cast<uint16_t>(rng() % 256)};
        break;
      case 3:
        s.params = {4, static_cast<uint16_t>(rng() % 6)};
        s.separators = 1;
        break;
      default: s.params = {0}; break;
    }
    s.bytes = 3;
    for (uint16_t p : s.params) s.bytes += std::to_string(p).size() + 1;
    s.bytes -= 1;
    out.push_back(std::move(s));
  }
  return out;
}

void BM_ScreenSetAttributes(benchmark::State& state) {
  static const std::vector<Sequence> input = sequences();
  Screen screen =
      screen_init(page_block_allocator(), c_allocator(), ScreenOptions{.cols = 80, .rows = 24}).value();
  size_t bytes = 0;
  for (auto _ : state) {
    for (const Sequence& s : input) {
      Result<void> result = screen_set_attributes(screen, s.params, s.separators);
      benchmark::DoNotOptimize(result);
      bytes += s.bytes;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
  screen_deinit(screen);
}

// The walk alone, without the commit.
void BM_AttributesApply(benchmark::State& state) {
  static const std::vector<Sequence> input = sequences();
  size_t bytes = 0;
  Style style;
  for (auto _ : state) {
    for (const Sequence& s : input) {
      AttributeIterator it{.params = s.params, .separators = s.separators};
      attributes_apply(it, style);
      benchmark::DoNotOptimize(style);
      bytes += s.bytes;
    }
  }
  state.SetBytesProcessed(static_cast<int64_t>(bytes));
}

BENCHMARK(BM_ScreenSetAttributes);
BENCHMARK(BM_AttributesApply);

}  // namespace
}  // namespace plinket::terminal
