// "grapheme-break": the grapheme-cluster boundary test over the codepoints
// of a UTF-8 data file, against a baseline that only reads and decodes it.
#pragma once

#include <cstdint>

#include "engine/base/allocator.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/bench/codepoint_width_benchmark.h"

namespace plinket::bench {

enum class GraphemeBreakMode : uint8_t { noop = 0, table = 1 };

struct GraphemeBreakBench {
  BenchDataSource source;  // first: the shared set-up and teardown rely on it
  GraphemeBreakMode mode = GraphemeBreakMode::table;
};

Result<GraphemeBreakBench*> grapheme_break_bench_create(const Allocator& allocator,
                                                        const GraphemeBreakOptions& options);
void grapheme_break_bench_destroy(const Allocator& allocator, GraphemeBreakBench* bench);
Benchmark grapheme_break_bench_benchmark(GraphemeBreakBench& bench);

Result<void> grapheme_break_bench_step_noop(void* context);
Result<void> grapheme_break_bench_step_table(void* context);

// The boundary test the "table" step makes for one codepoint after
// `previous`; the new state.
uint8_t grapheme_break_bench_test(uint32_t previous, uint32_t codepoint, uint8_t state, bool& boundary);

}  // namespace plinket::bench
