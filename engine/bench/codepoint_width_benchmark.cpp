/*
 * Times finding the cell width of each codepoint in a data file by the method the mode selects.
 * Creation takes the path and mode from the options, the Benchmark built from them picks the
 * matching step, and the shared set-up and teardown open and close the file around it. The three
 * measuring steps use the same decode loop and differ only in the width call, so a difference
 * between their times comes from that call.
 */
#include "engine/bench/codepoint_width_benchmark.h"

#include <wchar.h>

#include "engine/base/simd.h"
#include "engine/bench/bench_sink.h"
#include "engine/terminal/unicode/unicode_props.h"

namespace plinket::bench {

namespace {

CodepointWidthBench& bench_of(void* context) { return *static_cast<CodepointWidthBench*>(context); }

}  // namespace

Result<CodepointWidthBench*> codepoint_width_bench_create(const Allocator& allocator,
                                                          const CodepointWidthOptions& options) {
  auto* bench = allocator.create<CodepointWidthBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  // Only a view of the path is kept, so the option text must outlive the bench.
  bench->source.path = options.data.value;
  bench->mode = CodepointWidthMode(options.mode.value);
  return bench;
}

void codepoint_width_bench_destroy(const Allocator& allocator, CodepointWidthBench* bench) {
  allocator.destroy(bench);
}

Benchmark codepoint_width_bench_benchmark(CodepointWidthBench& bench) {
  // Indexed by the mode's value, so the order must follow CodepointWidthMode: noop, wcwidth, simd,
  // table.
  static constexpr BenchmarkStep kSteps[] = {codepoint_width_bench_step_noop, codepoint_width_bench_step_wcwidth,
                                             codepoint_width_bench_step_simd, codepoint_width_bench_step_table};
  // The mask keeps the index inside the four entries; a mode value of 5, for instance, would run
  // entry 1, wcwidth.
  return {.context = &bench,
          .step = kSteps[uint8_t(bench.mode) & 3],
          .setup = bench_data_file_open,
          .teardown = bench_data_file_close};
}

Result<void> bench_data_file_open(void* context) {
  auto& source = *static_cast<BenchDataSource*>(context);
  // Three arguments select the overload that does the opening, so this is no recursion. The fixed
  // scope means an open failure is logged as "terminal-stream-bench" whichever benchmark uses this
  // set-up.
  return bench_data_file_open(source.file, source.path, kTerminalStreamBenchScope);
}

void bench_data_file_close(void* context) { bench_data_file_close(static_cast<BenchDataSource*>(context)->file); }

// Does not even read the file, so its time holds no decoding cost and is no baseline for the
// decode loop.
Result<void> codepoint_width_bench_step_noop(void*) { return {}; }

Result<void> codepoint_width_bench_step_wcwidth(void* context) {
  return bench_data_file_decode(bench_of(context).source,
                                [](uint32_t codepoint) { bench_sink(wcwidth(wchar_t(codepoint))); });
}

Result<void> codepoint_width_bench_step_simd(void* context) {
  return bench_data_file_decode(bench_of(context).source,
                                [](uint32_t codepoint) { bench_sink(plinket_simd_codepoint_width(codepoint)); });
}

// Latin-1 is width 1 without a lookup, controls included: print never
// measures those through the table.
uint8_t codepoint_width_bench_table_width(uint32_t codepoint) {
  if (codepoint <= 0xFF) return 1;
  return terminal::properties_width(terminal::codepoint_properties(codepoint));
}

Result<void> codepoint_width_bench_step_table(void* context) {
  return bench_data_file_decode(bench_of(context).source,
                                [](uint32_t codepoint) { bench_sink(codepoint_width_bench_table_width(codepoint)); });
}

}  // namespace plinket::bench
