// "hyperlink-map": lookups in, and removal and re-insertion of every mapped
// cell's entry of, the hyperlink map inside one page's memory. The page and
// its filled map are built by the runner (terminal_bench_contexts).
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/bench/benchmark.h"
#include "engine/bench/terminal_bench_contexts.h"

namespace plinket::bench {

enum class HyperlinkMapMode : uint8_t { lookup = 0, churn = 1 };

std::optional<HyperlinkMapMode> hyperlink_map_bench_mode_from_name(std::string_view name);

Benchmark hyperlink_map_bench_benchmark(HyperlinkMapBench& bench);

// Fail with BenchmarkFailed, logging nothing, when a mapped cell is missing
// or the map cannot take an entry back.
Result<void> hyperlink_map_bench_step_lookup(void* context);
Result<void> hyperlink_map_bench_step_churn(void* context);

}  // namespace plinket::bench
