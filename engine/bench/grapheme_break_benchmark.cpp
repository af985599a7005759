/*
 * Times the grapheme boundary test between neighbouring codepoints of a data file, or the decoding
 * alone in noop mode. The file handling and decode loop are those of the codepoint-width
 * benchmark, whose set-up and teardown treat the context as a BenchDataSource, so `source` must
 * stay the first member of GraphemeBreakBench.
 */
#include "engine/bench/grapheme_break_benchmark.h"

#include "engine/bench/bench_sink.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::bench {

Result<GraphemeBreakBench*> grapheme_break_bench_create(const Allocator& allocator,
                                                        const GraphemeBreakOptions& options) {
  auto* bench = allocator.create<GraphemeBreakBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->source.path = options.data.value;
  bench->mode = GraphemeBreakMode(options.mode.value);
  return bench;
}

void grapheme_break_bench_destroy(const Allocator& allocator, GraphemeBreakBench* bench) {
  allocator.destroy(bench);
}

Benchmark grapheme_break_bench_benchmark(GraphemeBreakBench& bench) {
  // A mode other than noop runs the table step.
  return {.context = &bench,
          .step = bench.mode == GraphemeBreakMode::noop ? grapheme_break_bench_step_noop
                                                        : grapheme_break_bench_step_table,
          .setup = bench_data_file_open,
          .teardown = bench_data_file_close};
}

// Unlike the codepoint-width noop, this decodes the whole file, so the table step's extra time
// over it is the cost of the boundary tests.
Result<void> grapheme_break_bench_step_noop(void* context) {
  return bench_data_file_decode(static_cast<GraphemeBreakBench*>(context)->source,
                                [](uint32_t codepoint) { bench_sink(codepoint); });
}

// Looks up the break class of both codepoints, reports through `boundary` whether a break lies
// between them, and returns the state that must be passed to the next call.
uint8_t grapheme_break_bench_test(uint32_t previous, uint32_t codepoint, uint8_t state, bool& boundary) {
  using terminal::codepoint_properties;
  using terminal::properties_break_class;
  const terminal::GraphemeBreak step = terminal::grapheme_break_step(
      properties_break_class(codepoint_properties(previous)), properties_break_class(codepoint_properties(codepoint)),
      state);
  boundary = step.boundary;
  return step.state;
}

Result<void> grapheme_break_bench_step_table(void* context) {
  // The state carries each test's dependency on the one before it.
  return bench_data_file_decode(static_cast<GraphemeBreakBench*>(context)->source,
                                [previous = uint32_t(0), state = uint8_t(0)](uint32_t codepoint) mutable {
                                  // The first codepoint is tested against U+0000 with state 0, so
                                  // "ab" makes two tests: (0, 'a') and ('a', 'b').
                                  bool boundary = false;
                                  state = grapheme_break_bench_test(previous, codepoint, state, boundary);
                                  bench_sink(boundary);
                                  // Updated only after the test; any earlier and each codepoint
                                  // would be compared with itself.
                                  previous = codepoint;
                                });
}

}  // namespace plinket::bench
