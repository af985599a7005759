// "shaper-rows": the font shaper on real terminal rows. The set-up plays a
// data file into a terminal and snapshots its active area into a render
// state; the step walks every row `iterations` times, splitting it into
// runs of one font (mode "runs") or also shaping each run (mode "shape").
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/font/shaper.h"
#include "engine/font/shared_grid.h"
#include "engine/terminal/page/page.h"
#include "engine/terminal/render/render_state.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr std::string_view kShaperRowsBenchScope = "shaper-rows-bench";

enum class ShaperRowsMode : uint8_t { runs = 0, shape = 1 };

struct ShaperRowsBench {
  terminal::RenderState render_state;
  Allocator allocator;
  std::optional<std::string_view> data_path;
  uint32_t iterations = 0;
  uint16_t terminal_rows = 0;
  uint16_t terminal_cols = 0;
  ShaperRowsMode mode = ShaperRowsMode::shape;
  font::SharedGrid* grid = nullptr;
  font::Shaper shaper;
  terminal::Terminal terminal;
  uint64_t runs = 0;  // what tests check; the sink keeps the runs
};

// Builds the fonts, the grid and the shaper, then the terminal (InvalidValue
// for 0 rows or columns); nothing is left on error.
Result<ShaperRowsBench*> shaper_rows_bench_create(const Allocator& allocator,
                                                  const ShaperRowsOptions& options);
void shaper_rows_bench_destroy(const Allocator& allocator, ShaperRowsBench* bench);
Benchmark shaper_rows_bench_benchmark(ShaperRowsBench& bench);

Result<void> shaper_rows_bench_setup(void* context);
Result<void> shaper_rows_bench_step_runs(void* context);
Result<void> shaper_rows_bench_step_shape(void* context);

// The cells of a row that enter runs: without a trailing spacer head and
// without the narrow cells without text at its end.
size_t shaper_rows_trimmed_end(std::span<const terminal::Cell> cells);

}  // namespace plinket::bench
