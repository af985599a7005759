/*
 * Times work on the hyperlink map inside one page's memory, touching the cells of row 0 only. The
 * benchmark value carries the bench as an untyped context pointer beside one of two steps; each
 * step casts it back and walks columns 0 to count - 1, loops times. One step reads the map, the
 * other takes each entry out and puts it back, so every pass meets the same linked cells.
 */
#include "engine/bench/hyperlink_map_benchmark.h"

#include "engine/bench/bench_sink.h"
#include "engine/terminal/containers/offset_hash_map.h"
#include "engine/terminal/page/hyperlink.h"

namespace plinket::bench {

namespace {

HyperlinkMapBench& bench_of(void* context) { return *static_cast<HyperlinkMapBench*>(context); }

}  // namespace

// Names match exactly, case included. A name's index in the list becomes the enum value, so list
// and enum must keep the same order.
std::optional<HyperlinkMapMode> hyperlink_map_bench_mode_from_name(std::string_view name) {
  for (size_t i = 0; i < kHyperlinkMapModes.size(); ++i) {
    if (kHyperlinkMapModes[i] == name) return HyperlinkMapMode(i);
  }
  return std::nullopt;
}

Benchmark hyperlink_map_bench_benchmark(HyperlinkMapBench& bench) {
  return {.context = &bench,
          .step = HyperlinkMapMode(bench.mode) == HyperlinkMapMode::lookup ? hyperlink_map_bench_step_lookup
                                                                            : hyperlink_map_bench_step_churn};
}

Result<void> hyperlink_map_bench_step_lookup(void* context) {
  HyperlinkMapBench& bench = bench_of(context);
  terminal::Page& page = bench.page;
  const uint8_t* block = page.memory.data();
  for (uint32_t loop = 0; loop < bench.loops; ++loop) {
    for (uint64_t x = 0; x < bench.count; ++x) {
      // Capacity is tested first, so a map of capacity 0 fails without its count being read.
      if (page.hyperlink_map.capacity == 0 || terminal::offset_map_count(page.hyperlink_map, block) == 0) {
        return std::unexpected(Error::BenchmarkFailed);
      }
      // The map's key is the cell's offset in the page, not its column.
      const uint32_t key = terminal::page_cell_offset(page, terminal::page_cell(page, 0, uint32_t(x)));
      const uint16_t* id = terminal::offset_map_get<uint16_t>(page.hyperlink_map, block, key);
      if (id == nullptr) return std::unexpected(Error::BenchmarkFailed);
      bench_sink(*id);
    }
  }
  return {};
}

Result<void> hyperlink_map_bench_step_churn(void* context) {
  HyperlinkMapBench& bench = bench_of(context);
  terminal::Page& page = bench.page;
  terminal::Row& row = terminal::page_row(page, 0);
  for (uint32_t loop = 0; loop < bench.loops; ++loop) {
    for (uint64_t x = 0; x < bench.count; ++x) {
      terminal::Cell& cell = terminal::page_cell(page, 0, uint32_t(x));
      terminal::page_clear_hyperlink(page, cell);
      if (!terminal::page_set_hyperlink(page, row, cell, bench.hyperlink_id)) {
        return std::unexpected(Error::BenchmarkFailed);
      }
    }
  }
  return {};
}

}  // namespace plinket::bench
