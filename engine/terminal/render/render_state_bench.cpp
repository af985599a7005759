// The render state's frame cost at 200 × 60: an unchanged screen (the
// steady frame), one changed row, and a full rebuild, each one update plus
// the expansion of the style runs, as the renderer runs them per frame.
#include <benchmark/benchmark.h>

#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/page/point.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal_print.h"

namespace plinket::terminal {
namespace {

constexpr uint16_t kCols = 200;
constexpr uint16_t kRows = 60;

// A screen of text where every third row is bold and every fifth has a
// coloured word, the kind of screen a build log or an editor shows.
struct Screenful {
  Terminal terminal;
  RenderState state;
  Allocator allocator = c_allocator();

  Screenful() {
    TerminalOptions options;
    options.cols = kCols;
    options.rows = kRows;
    terminal = terminal_init_from_options(page_block_allocator(), allocator, options).value();
    Screen& screen = *terminal.active;
    const char* text = "render_state_update (state, allocator, terminal) returns nothing or OutOfMemory. ";
    for (uint16_t y = 0; y < kRows; ++y) {
      screen_cursor_absolute(screen, 0, y);
      for (uint16_t x = 0; x + 1 < kCols; ++x) {
        Style style;
        if (y % 3 == 0) style.flags.bold = 1;
        if (y % 5 == 0 && x >= 40 && x < 52) style.fg_color = style_color_palette(2);
        if (!style_equal(style, screen.cursor.style)) {
          screen.cursor.style = style;
          (void)screen_update_cursor_style(screen);
        }
        (void)terminal_print(terminal, static_cast<unsigned char>(text[(x + y) % 82]));
      }
    }
    frame();
  }
  ~Screenful() {
    render_state_deinit(state, allocator);
    terminal_deinit(terminal, allocator);
  }
  void frame() {
    if (!render_state_update(state, allocator, terminal)) std::abort();
    render_state_apply_row_spans(state);
    state.dirty = RenderDirty::false_;
  }
};

void report(benchmark::State& state, uint64_t rows_per_update) {
  state.counters["updates/s"] =
      benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  if (rows_per_update == 0) return;
  state.counters["rows/s"] =
      benchmark::Counter(static_cast<double>(state.iterations() * rows_per_update), benchmark::Counter::kIsRate);
}

void BM_RenderStateUnchanged(benchmark::State& state) {
  Screenful s;
  for (auto _ : state) s.frame();
  report(state, 0);
}
BENCHMARK(BM_RenderStateUnchanged);

void BM_RenderStateOneRow(benchmark::State& state) {
  Screenful s;
  Pin row = page_list_pin(s.terminal.active->pages, Point{0, 30, PointTag::active}).value();
  Page& page = page_node_page(*row.node);
  uint32_t n = 0;
  for (auto _ : state) {
    page_cell(page, row.y, 7) = cell_codepoint('a' + n++ % 26);
    page_row(page, row.y).dirty = 1;
    s.frame();
  }
  report(state, 1);
}
BENCHMARK(BM_RenderStateOneRow);

void BM_RenderStateFullRebuild(benchmark::State& state) {
  Screenful s;
  for (auto _ : state) {
    s.terminal.flags.dirty_clear = 1;
    s.frame();
  }
  report(state, kRows);
}
BENCHMARK(BM_RenderStateFullRebuild);

}  // namespace
}  // namespace plinket::terminal
