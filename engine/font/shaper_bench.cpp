// Rows through the run iterator and the shaper, every run shaped (no cache
// of run hashes): plain ASCII in three styles, code with "->" and "!=",
// and CJK with emoji, at 80 and 200 columns.
#include <benchmark/benchmark.h>

#include <string>

#include "engine/font/shaper.h"
#include "engine/font/shaper_test_util.h"
#include "engine/font/fontconfig_test_util.h"
#include "engine/font/shared_grid_set.h"

namespace plinket::font {
namespace {

enum class RowKind { ascii_styles, code, cjk_emoji };

terminal::Style styled(bool bold, bool italic) {
  terminal::Style style;
  style.flags.bold = bold;
  style.flags.italic = italic;
  return style;
}

// Repeats the sample text until the row is full. `k` counts steps through the text and not
// columns, since a wide character takes two cells.
testing::Row make_row(RowKind kind, size_t columns) {
  testing::Row row;
  const std::u32string ascii = U"The quick brown fox jumps over the lazy dog; 0123456789 (ok) ";
  const std::u32string code = U"if (node->next != nullptr) { total += node->value; } ";
  const std::u32string cjk = U"漢字かな混じり文 ";
  size_t k = 0;
  while (row.cells.size() < columns) {
    switch (kind) {
      case RowKind::ascii_styles: {
        // Splits the row into three stretches, regular, bold and italic: at 80 columns they start
        // at 0, 27 and 54. The number also goes in with the cell, so the stretches differ there as
        // well.
        const uint16_t third = static_cast<uint16_t>(row.cells.size() * 3 / columns);
        row.add(ascii[k % ascii.size()], third, styled(third == 1, third == 2));
        break;
      }
      case RowKind::code:
        row.add(code[k % code.size()]);
        break;
      case RowKind::cjk_emoji: {
        const char32_t c = cjk[k % cjk.size()];
        // A wide character no longer fits in the last column, so a space fills it.
        if (row.cells.size() + 2 > columns) {
          row.add(' ');
        } else if (k % 7 == 6) {
          // Every seventh step gives an emoji, U+1F606 at k = 6. The text repeats after nine
          // characters, so the emoji replaces a different one each time round.
          row.wide(0x1F600 + static_cast<uint32_t>(k % 16));
        } else if (c == ' ') {
          row.add(c);
        } else {
          row.wide(c);
        }
        break;
      }
    }
    ++k;
  }
  return row;
}

// Grid and shaper are built once, outside the timed loop, so faces found for the first row are
// already known for the later ones.
void BM_ShapeRows(benchmark::State& state) {
  const auto kind = static_cast<RowKind>(state.range(0));
  const auto columns = static_cast<size_t>(state.range(1));
  SharedGridSet set;
  Result<SharedGridRef> ref = shared_grid_set_ref(set, {}, {.points = 12});
  if (!ref) return state.SkipWithError("shared_grid_set_ref");
  Result<Shaper> shaper = shaper_init(c_allocator(), {});
  if (!shaper) return state.SkipWithError("shaper_init");
  const testing::Row row = make_row(kind, columns);
  int64_t runs = 0;
  for (auto _ : state) {
    // Taking runs uses the iterator up, so each pass needs a new one.
    RunIterator it = row.iterator(*shaper, ref->grid);
    for (;;) {
      Result<std::optional<TextRun>> run = shaper_run_iterator_next(it, c_allocator());
      // An error ends the row just as its last run does.
      if (!run || !*run) break;
      Result<std::span<const ShapedCell>> cells = shaper_shape_run(*shaper, (*run)->grid, (*run)->font_index);
      benchmark::DoNotOptimize(cells);
      ++runs;
    }
  }
  // Objects gathered over all passes are handed over once, outside the timing. This must come
  // before shaper_deinit, which warns about a pool that still holds objects.
  shaper_release_pool_flush(*shaper);
  // One item is one row; runs are counted apart, as a row splits into several.
  state.SetItemsProcessed(state.iterations());
  state.counters["rows/s"] = benchmark::Counter(static_cast<double>(state.iterations()), benchmark::Counter::kIsRate);
  state.counters["runs/s"] = benchmark::Counter(static_cast<double>(runs), benchmark::Counter::kIsRate);
  shaper_deinit(*shaper);
  shared_grid_set_deinit(set);
}
// Three kinds at two widths make six cases, in the argument order that BM_ShapeRows reads.
BENCHMARK(BM_ShapeRows)
    ->ArgNames({"kind", "cols"})
    ->ArgsProduct({{static_cast<int64_t>(RowKind::ascii_styles), static_cast<int64_t>(RowKind::code),
                    static_cast<int64_t>(RowKind::cjk_emoji)},
                   {80, 200}});

}  // namespace
}  // namespace plinket::font
