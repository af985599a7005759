// Page hot paths: interning styles, finding them again, copying rows
// between pages; and the memory a cell costs in a standard page.
#include <benchmark/benchmark.h>

#include <cstring>
#include <vector>

#include "engine/terminal/page/hyperlink.h"
#include "engine/terminal/page/page_clone.h"
#include "engine/terminal/page/page_test_util.h"
#include "engine/terminal/page/style_set.h"

namespace plinket::terminal {
namespace {

Style numbered(uint32_t n) {
  return Style{.fg_color = style_color_rgb(static_cast<uint8_t>(n), static_cast<uint8_t>(n >> 8), 7),
               .flags = {.bold = n & 1}};
}

PageCapacity fitted(uint16_t cols) { return page_capacity_adjust(kStandardCapacity, cols).value(); }

// Adding a style that is already live: the cursor's path on every SGR.
void BM_StyleAddExisting(benchmark::State& state) {
  TestPage t(fitted(80));
  std::vector<uint16_t> ids;
  for (uint32_t i = 0; i < 64; ++i) ids.push_back(page_style_add(t.page, numbered(i)).value());
  uint32_t i = 0;
  for (auto _ : state) {
    uint16_t id = page_style_add(t.page, numbered(i++ & 63)).value();
    page_style_release(t.page, id);
    benchmark::DoNotOptimize(id);
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StyleAddExisting);

// Adding distinct styles into a fresh set until it is nearly full.
void BM_StyleAddDistinct(benchmark::State& state) {
  PageCapacity cap = fitted(80);
  cap.styles = 4096;
  TestPage t(cap);
  uint32_t n = 0;
  for (auto _ : state) {
    if (n == 3000) {
      state.PauseTiming();
      std::memset(t.block, 0, t.length);
      t.page = page_init(std::span<uint8_t>(t.block, t.length), cap);
      n = 0;
      state.ResumeTiming();
    }
    benchmark::DoNotOptimize(page_style_add(t.page, numbered(n++)));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StyleAddDistinct);

void BM_StyleLookup(benchmark::State& state) {
  TestPage t(fitted(80));
  for (uint32_t i = 0; i < 100; ++i) (void)page_style_add(t.page, numbered(i));
  uint32_t i = 0;
  for (auto _ : state) {
    Style wanted = numbered(i++ % 100);
    benchmark::DoNotOptimize(ref_counted_set_lookup<StyleItem>(t.page.style_set, page_block(t.page), wanted,
                                                               style_hash(wanted), StyleSetContext{}));
  }
  state.SetItemsProcessed(state.iterations());
}
BENCHMARK(BM_StyleLookup);

// Copying an 80-column row into another page: plain text (one block copy)
// or with a style run every 8 cells and a hyperlink (cell by cell).
void BM_RowCopy(benchmark::State& state) {
  bool styled = state.range(0) != 0;
  PageCapacity cap = fitted(80);
  TestPage source(cap);
  TestPage destination(cap);
  Page& src = source.page;
  for (uint32_t y = 0; y < 64; ++y) {
    Row& row = page_row(src, y);
    for (uint32_t x = 0; x < 80; ++x) {
      Cell& cell = page_cell(src, y, x);
      cell = cell_codepoint('a' + (x % 26));
      if (!styled) continue;
      uint16_t id = page_style_add(src, numbered(x / 8)).value();
      cell.style_id = id;
      row.styled = 1;
    }
    if (styled) {
      uint16_t link = page_insert_hyperlink(src, Hyperlink{.implicit_id = 1, .uri = "https://example.com"}).value();
      (void)page_set_hyperlink(src, row, page_cell(src, y, 10), link);
      page_hyperlink_release(src, link);
    }
  }
  uint32_t y = 0;
  for (auto _ : state) {
    uint32_t from = y % 64;
    benchmark::DoNotOptimize(page_clone_row_from(destination.page, src, y % 500, from, 0, 80));
    ++y;
  }
  state.SetItemsProcessed(state.iterations());
  state.SetBytesProcessed(state.iterations() * 80 * sizeof(Cell));
}
BENCHMARK(BM_RowCopy)->Arg(0)->Arg(1)->ArgNames({"styled"});

// Bytes of page memory per cell of a standard page fitted to a width.
void BM_BytesPerCell(benchmark::State& state) {
  auto cols = static_cast<uint16_t>(state.range(0));
  PageCapacity cap = fitted(cols);
  for (auto _ : state) benchmark::DoNotOptimize(page_layout(cap));
  state.counters["bytes_per_cell"] =
      static_cast<double>(page_layout(cap).total_size) / (static_cast<double>(cap.rows) * cap.cols);
  state.counters["rows"] = cap.rows;
}
BENCHMARK(BM_BytesPerCell)->Arg(80)->Arg(120)->Arg(215);

}  // namespace
}  // namespace plinket::terminal
