#include "engine/bench/shaper_rows_benchmark.h"

#include "engine/base/log.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"
#include "engine/font/collection.h"
#include "engine/font/embedded_fonts.h"
#include "engine/font/face.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::bench {

namespace {

constexpr std::string_view kScope = kShaperRowsBenchScope;
constexpr font::DesiredSize kLoadSize{.points = 12, .xdpi = 72, .ydpi = 72};

ShaperRowsBench& bench_of(void* context) { return *static_cast<ShaperRowsBench*>(context); }

// Two embedded faces in the regular style, the first the primary; no
// discovery, so a codepoint neither covers goes to no system font.
Result<font::CodepointResolver> resolver_make(const Allocator& allocator) {
  font::CodepointResolver resolver;
  resolver.discovery = false;
  resolver.collection.load_options = font::LoadOptions{.size = kLoadSize};
  for (std::span<const uint8_t> bytes :
       {font::embedded_font_jetbrains_mono_regular(), font::embedded_font_jetbrains_mono_bold()}) {
    Result<font::Face> face = font::face_init_from_memory(bytes, kLoadSize);
    Result<font::FontIndex> added = face ? font::collection_add(resolver.collection, allocator, *face, {})
                                         : std::unexpected(face.error());
    if (!added) {
      if (face) font::face_deinit(*face);
      font::codepoint_resolver_deinit(resolver, allocator);
      return std::unexpected(added.error());
    }
  }
  return resolver;
}

Result<font::SharedGrid*> grid_make(const Allocator& allocator) {
  Result<font::CodepointResolver> resolver = resolver_make(allocator);
  if (!resolver) return std::unexpected(resolver.error());
  auto* grid = allocator.create<font::SharedGrid>();
  if (grid == nullptr) {
    font::codepoint_resolver_deinit(*resolver, allocator);
    return std::unexpected(Error::OutOfMemory);
  }
  if (Result<void> made = font::shared_grid_init(grid, allocator, std::move(*resolver)); !made) {
    allocator.destroy(grid);
    return std::unexpected(made.error());
  }
  return grid;
}

void grid_free(const Allocator& allocator, font::SharedGrid* grid) {
  font::shared_grid_deinit(grid, allocator);
  allocator.destroy(grid);
}

Result<void> play_data(ShaperRowsBench& bench, const BenchDataFile& file) {
  terminal::TerminalStream stream;
  bench_stream_init(stream, bench.terminal, bench.allocator);
  uint8_t read_buffer[4096];
  uint8_t chunk[4096];
  BenchReader reader{.file = &file, .buffer = read_buffer};
  Result<void> result;
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, chunk);
    if (!got) {
      bench_log_data_file_read_error(kScope, got.error());
      result = std::unexpected(Error::BenchmarkFailed);
      break;
    }
    if (*got == 0) break;
    terminal::stream_next_slice(stream, std::span<const uint8_t>{chunk, *got});
  }
  if (result) {
    if (Result<void> updated =
            terminal::render_state_update(bench.render_state, bench.allocator, bench.terminal);
        !updated) {
      log_warn(kScope, "error updating render state err={}", updated.error());
      result = std::unexpected(Error::BenchmarkFailed);
    } else {
      terminal::render_state_apply_row_spans(bench.render_state);
    }
  }
  terminal::stream_terminal_deinit(stream);
  return result;
}

template <ShaperRowsMode Mode>
Result<void> walk_row(ShaperRowsBench& bench, const terminal::RenderCells& cells) {
  const std::span<const terminal::Cell> raw{cells.raw, cells.count};
  font::RunIterator it{.shaper = &bench.shaper,
                       .grid = bench.grid,
                       .cells = raw,
                       .graphemes = {cells.grapheme, cells.count},
                       .styles = {cells.style, cells.count},
                       .end = shaper_rows_trimmed_end(raw)};
  for (;;) {
    Result<std::optional<font::TextRun>> run = font::shaper_run_iterator_next(it, bench.allocator);
    if (!run) return std::unexpected(run.error());
    if (!*run) return {};
    ++bench.runs;
    if constexpr (Mode == ShaperRowsMode::runs) {
      bench_sink(**run);
    } else {
      Result<std::span<const font::ShapedCell>> shaped =
          font::shaper_shape_run(bench.shaper, (*run)->grid, (*run)->font_index);
      if (!shaped) return std::unexpected(shaped.error());
      bench_sink(*shaped);
    }
  }
}

template <ShaperRowsMode Mode>
Result<void> step(void* context) {
  ShaperRowsBench& bench = bench_of(context);
  const terminal::RenderState& state = bench.render_state;
  for (uint32_t pass = 0; pass < bench.iterations; ++pass) {
    for (uint32_t r = 0; r < state.rows; ++r) {
      if (Result<void> walked =
              walk_row<Mode>(bench, bench.render_state.row_list.cells[state.rows_above + r]);
          !walked) {
        font::shaper_release_pool_flush(bench.shaper);
        log_warn(kScope, "error processing rows mode={} err={}",
                 DotName{Mode == ShaperRowsMode::runs ? "runs" : "shape"}, walked.error());
        return std::unexpected(Error::BenchmarkFailed);
      }
    }
    font::shaper_release_pool_flush(bench.shaper);
  }
  return {};
}

bool has_text(const terminal::Cell& cell) { return cell.has_codepoint() && cell.codepoint() != 0; }

}  // namespace

size_t shaper_rows_trimmed_end(std::span<const terminal::Cell> cells) {
  size_t end = cells.size();
  if (end > 0 && cells[end - 1].wide == terminal::Wide::spacer_head) --end;
  while (end > 0 && cells[end - 1].wide == terminal::Wide::narrow && !has_text(cells[end - 1])) --end;
  return end;
}

Result<ShaperRowsBench*> shaper_rows_bench_create(const Allocator& allocator,
                                                  const ShaperRowsOptions& options) {
  Result<font::SharedGrid*> grid = grid_make(allocator);
  if (!grid) return std::unexpected(grid.error());
  Result<font::Shaper> shaper = font::shaper_init(allocator, {});
  if (!shaper) {
    grid_free(allocator, *grid);
    return std::unexpected(shaper.error());
  }
  auto* bench = allocator.create<ShaperRowsBench>();
  Result<terminal::Terminal> made =
      bench == nullptr ? std::unexpected(Error::OutOfMemory)
                       : bench_terminal_create(allocator, options.terminal_cols, options.terminal_rows);
  if (!made) {
    allocator.destroy(bench);
    font::shaper_deinit(*shaper);
    grid_free(allocator, *grid);
    return std::unexpected(made.error());
  }
  bench->allocator = allocator;
  bench->data_path = options.data.value;
  bench->iterations = options.iterations;
  bench->terminal_rows = options.terminal_rows;
  bench->terminal_cols = options.terminal_cols;
  bench->mode = ShaperRowsMode(options.mode.value);
  bench->grid = *grid;
  bench->shaper = std::move(*shaper);
  bench->terminal = std::move(*made);
  return bench;
}

void shaper_rows_bench_destroy(const Allocator& allocator, ShaperRowsBench* bench) {
  terminal::render_state_deinit(bench->render_state, allocator);
  terminal::terminal_deinit(bench->terminal, allocator);
  font::shaper_deinit(bench->shaper);
  grid_free(allocator, bench->grid);
  allocator.destroy(bench);
}

Benchmark shaper_rows_bench_benchmark(ShaperRowsBench& bench) {
  return {.context = &bench,
          .step = bench.mode == ShaperRowsMode::shape ? shaper_rows_bench_step_shape
                                                      : shaper_rows_bench_step_runs,
          .setup = shaper_rows_bench_setup};
}

Result<void> shaper_rows_bench_setup(void* context) {
  ShaperRowsBench& bench = bench_of(context);
  terminal::terminal_full_reset(bench.terminal);
  BenchDataFile file;
  if (Result<void> opened = bench_data_file_open(file, bench.data_path, kScope); !opened) return opened;
  if (!file.open) return {};
  Result<void> played = play_data(bench, file);
  bench_data_file_close(file);
  return played;
}

Result<void> shaper_rows_bench_step_runs(void* context) { return step<ShaperRowsMode::runs>(context); }
Result<void> shaper_rows_bench_step_shape(void* context) { return step<ShaperRowsMode::shape>(context); }

}  // namespace plinket::bench
