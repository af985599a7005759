// Rebuilding the GPU cells of a 120 x 40 screen of coloured text: every row
// (a full rebuild with warm glyph and shaping caches), and an unchanged
// screen (nothing dirty), reported in rows per second.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/font/fontconfig_test_util.h"
#include "engine/font/shared_grid_set.h"
#include "engine/renderer/cell_rebuild.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/stream_terminal_bench_util.h"

namespace plinket::renderer {
namespace {

constexpr uint16_t kCols = 120;
constexpr uint16_t kRows = 40;

// rebuild holds pointers to shaper and config in this same object, so a Screen must stay where it
// was built. ok stays false when the grid or the shaper cannot be made.
struct Screen {
  font::SharedGridSet set;
  font::Shaper shaper;
  terminal::BenchTerminal term{kCols, kRows};
  terminal::RenderState state;
  CellRebuildConfig config;
  CellRebuild rebuild;
  bool ok = false;

  Screen() {
    auto ref = font::shared_grid_set_ref(set, {}, {.points = 12, .xdpi = 144, .ydpi = 144});
    auto made = font::shaper_init(c_allocator(), {});
    if (!ref || !made) return;
    shaper = *made;
    rebuild = {.grid = ref->grid, .shaper = &shaper, .config = &config};
    std::string text;
    for (int y = 0; y < kRows; ++y) {
      text += "\x1b[3" + std::to_string(y % 8) + "m";
      // Characters run from '!' (33) to 'z' (122), with no spaces, and stop at 119 of 120 columns
      // so that a line never fills its row.
      for (int x = 0; x < kCols - 1; ++x) text += char('!' + (x * 7 + y) % 90);
      // A line break after the last row would scroll the first one off.
      text += y + 1 < kRows ? "\r\n" : "";
    }
    terminal::stream_next_slice(term.stream, text);
    ok = terminal::render_state_update(state, c_allocator(), term.terminal).has_value();
    terminal::render_state_apply_row_spans(state);
  }
  ~Screen() {
    // Goes first, while the shaper and the grid it points to still exist.
    cell_rebuild_deinit(rebuild);
    terminal::render_state_deinit(state, c_allocator());
    font::shaper_deinit(shaper);
    font::shared_grid_set_deinit(set);
  }
};

void run(benchmark::State& bench, terminal::RenderDirty dirty) {
  Screen screen;
  if (!screen.ok) return bench.SkipWithError("set-up");
  const CellRebuildInput input;
  // This untimed pass sizes the store, fills the caches and clears the row dirty flags; without it
  // the unchanged run would build every row on its first iteration.
  screen.state.dirty = terminal::RenderDirty::full;
  (void)cell_rebuild_cells(screen.rebuild, screen.state, input);
  for (auto _ : bench) {
    // The warm-up left this at full, and cell_rebuild_cells does not reset it.
    screen.state.dirty = dirty;
    auto done = cell_rebuild_cells(screen.rebuild, screen.state, input);
    benchmark::DoNotOptimize(done);
  }
  // The unchanged run counts the 40 rows it skips.
  bench.SetItemsProcessed(int64_t(bench.iterations()) * kRows);
}

void BM_CellRebuildFull(benchmark::State& bench) { run(bench, terminal::RenderDirty::full); }
void BM_CellRebuildUnchanged(benchmark::State& bench) { run(bench, terminal::RenderDirty::false_); }
BENCHMARK(BM_CellRebuildFull);
BENCHMARK(BM_CellRebuildUnchanged);

}  // namespace
}  // namespace plinket::renderer
