// Reflow speed: a terminal with a long scrollback resized across widths, in
// scrollback lines per second. The cost must grow linearly with the
// scrollback, so each benchmark runs at two sizes. Beside it, the same
// change of width without reflow, which must never cost more.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/base/bench_scale.h"
#include "engine/base/bench_target.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/screen/modes.h"
#include "engine/terminal/screen/screen_cursor.h"
#include "engine/terminal/terminal.h"
#include "engine/terminal/terminal_resize.h"

namespace plinket::terminal {
namespace {

Terminal make_terminal(uint16_t cols, uint16_t rows) {
  TerminalOptions options;
  options.cols = cols;
  options.rows = rows;
  return terminal_init_from_options(page_block_allocator(), c_allocator(), options).value();
}

void write_row(PageList& list, const std::string& text, bool wrap, bool continuation) {
  (void)page_list_grow(list);
  Page& page = page_node_page(*list.last);
  Row& row = page_row(page, page.size.rows - 1u);
  Cell* cells = row_cells(page, row);
  for (size_t x = 0; x < text.size() && x < page.size.cols; ++x) cells[x] = cell_codepoint(uint8_t(text[x]));
  row.wrap = wrap;
  row.wrap_continuation = continuation;
}

// Text of shell-output length, varying by line.
std::string line_text(uint64_t i, size_t length) {
  std::string text = "line " + std::to_string(i) + ":";
  while (text.size() < length) text += " word" + std::to_string(text.size() % 97);
  text.resize(length);
  return text;
}

// `lines` scrollback rows of `cols` columns, written as printing would leave
// them; with `wrapped_percent`, that share of the rows soft-wraps onto a
// continuation row. Lines that do not wrap are shorter than `longest`. The
// cursor ends on the last row.
void fill_scrollback(Terminal& terminal, uint64_t lines, uint16_t cols, uint64_t wrapped_percent,
                     uint16_t longest = 0) {
  if (longest == 0) longest = cols;
  PageList& list = terminal.screens.primary->pages;
  uint64_t written = 0;
  for (uint64_t i = 0; written < lines; ++i) {
    bool wraps = wrapped_percent > 0 && (i * wrapped_percent) % 100 < wrapped_percent && written + 1 < lines;
    if (wraps) {
      write_row(list, line_text(i, cols), true, false);
      write_row(list, line_text(i + 7, cols / 3), false, true);
      written += 2;
    } else {
      write_row(list, line_text(i, 20 + (i * 37) % (longest - 20)), false, false);
      written += 1;
    }
  }
  Screen& screen = *terminal.screens.primary;
  screen_cursor_reload(screen);
  screen_cursor_absolute(screen, 0, static_cast<uint16_t>(terminal.rows - 1));
}

// The scrollback a benchmark asks for; in the smoke run 1,500 lines, still
// several pages of wrapped and unwrapped rows.
uint64_t history_lines(int64_t full) { return bench_size<uint64_t>(uint64_t(full), 1500); }

Result<void> resize(Terminal& terminal, uint16_t cols) {
  return terminal_resize(terminal, c_allocator(), ResizeRequest{.cols = cols, .rows = terminal.rows});
}

// 80 columns to 120 and back: two reflows per iteration.
void BM_ReflowRoundTrip(benchmark::State& state) {
  const uint64_t lines = history_lines(state.range(0));
  Terminal terminal = make_terminal(80, 24);
  fill_scrollback(terminal, lines, 80, 0);
  for (auto _ : state) {
    if (!resize(terminal, 120) || !resize(terminal, 80)) state.SkipWithError("resize failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * lines));
  terminal_deinit(terminal, c_allocator());
}
BENCHMARK(BM_ReflowRoundTrip)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The target case: 120 columns, 30% of the rows soft-wrapped, to 80, in at
// most 8 ms for 100,000 lines.
void BM_Reflow120To80(benchmark::State& state) {
  const uint64_t lines = history_lines(state.range(0));
  Terminal terminal = make_terminal(120, 24);
  fill_scrollback(terminal, lines, 120, 30);
  BenchStopwatch reflowed;
  for (auto _ : state) {
    reflowed.start();
    if (!resize(terminal, 80)) state.SkipWithError("resize failed");
    reflowed.stop();
    state.PauseTiming();
    if (!resize(terminal, 120)) state.SkipWithError("resize failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
  const double ms = reflowed.seconds * 1e3 / double(state.iterations());
  bench_target(state, "ms", ms, 8.0 * double(lines) / 100'000, BenchBetter::lower);
  terminal_deinit(terminal, c_allocator());
}
BENCHMARK(BM_Reflow120To80)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

// The same with the history compressed, as an idle terminal leaves it.
void BM_Reflow120To80Compressed(benchmark::State& state) {
  const uint64_t lines = history_lines(state.range(0));
  Terminal terminal = make_terminal(120, 24);
  fill_scrollback(terminal, lines, 120, 30);
  BenchStopwatch reflowed;
  for (auto _ : state) {
    state.PauseTiming();
    compress_scrollback_pages(terminal.screens.primary->pages, CompressionMode::full);
    state.ResumeTiming();
    reflowed.start();
    if (!resize(terminal, 80)) state.SkipWithError("resize failed");
    reflowed.stop();
    state.PauseTiming();
    if (!resize(terminal, 120)) state.SkipWithError("resize failed");
    state.ResumeTiming();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
  state.counters["ms"] = reflowed.seconds * 1e3 / double(state.iterations());
  terminal_deinit(terminal, c_allocator());
}
BENCHMARK(BM_Reflow120To80Compressed)->Arg(100000)->Unit(benchmark::kMillisecond);

// 120 columns to 80 and back where no line wraps or is wider than 80, so
// that pages move whole; with the history compressed (1) or not (0).
void BM_ReflowFittingLines(benchmark::State& state) {
  const uint64_t lines = history_lines(100'000);
  Terminal terminal = make_terminal(120, 24);
  fill_scrollback(terminal, lines, 120, 0, 80);
  for (auto _ : state) {
    if (state.range(0) != 0) {
      state.PauseTiming();
      compress_scrollback_pages(terminal.screens.primary->pages, CompressionMode::full);
      state.ResumeTiming();
    }
    if (!resize(terminal, 80) || !resize(terminal, 120)) state.SkipWithError("resize failed");
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * 2 * lines));
  terminal_deinit(terminal, c_allocator());
}
BENCHMARK(BM_ReflowFittingLines)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// 80 columns to 40 and back on two terminals with the same history, one
// with wraparound (so it reflows) and one without: the time of a cycle of
// each, and the share of the reflowing one the other takes.
void BM_ResizeColumnsWithoutReflow(benchmark::State& state) {
  const uint64_t lines = history_lines(state.range(0));
  Terminal reflowing = make_terminal(80, 24);
  Terminal cutting = make_terminal(80, 24);
  fill_scrollback(reflowing, lines, 80, 30);
  fill_scrollback(cutting, lines, 80, 30);
  modes_set(cutting.modes, Mode::wraparound, false);
  BenchStopwatch with_reflow;
  BenchStopwatch without_reflow;
  for (auto _ : state) {
    with_reflow.start();
    if (!resize(reflowing, 40) || !resize(reflowing, 80)) state.SkipWithError("resize failed");
    with_reflow.stop();
    without_reflow.start();
    if (!resize(cutting, 40) || !resize(cutting, 80)) state.SkipWithError("resize failed");
    without_reflow.stop();
  }
  state.counters["reflow_ms"] = with_reflow.seconds * 1e3 / double(state.iterations());
  state.counters["no_reflow_ms"] = without_reflow.seconds * 1e3 / double(state.iterations());
  bench_target(state, "share_of_reflow", without_reflow.seconds / with_reflow.seconds, 1.0,
               BenchBetter::lower);
  terminal_deinit(reflowing, c_allocator());
  terminal_deinit(cutting, c_allocator());
}
BENCHMARK(BM_ResizeColumnsWithoutReflow)->Arg(100000)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace plinket::terminal
