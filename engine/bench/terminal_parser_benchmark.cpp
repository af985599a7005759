/*
 * Feeds a data file through the VT parser byte by byte and counts what was parsed. Setup opens the
 * file, the step reads it to the end in chunks, and teardown closes it. The step does not rewind,
 * so another run needs a fresh setup.
 */
#include "engine/bench/terminal_parser_benchmark.h"

#include "engine/bench/bench_sink.h"
#include "engine/bench/terminal_stream_benchmark.h"

namespace plinket::bench {

namespace {

constexpr size_t kChunkBytes = 4096;

}  // namespace

Result<TerminalParserBench*> terminal_parser_bench_create(const Allocator& allocator,
                                                          const TerminalParserOptions& options) {
  auto* bench = allocator.create<TerminalParserBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->data_path = options.data.value;
  return bench;
}

void terminal_parser_bench_destroy(const Allocator& allocator, TerminalParserBench* bench) {
  allocator.destroy(bench);
}

Benchmark terminal_parser_bench_benchmark(TerminalParserBench& bench) {
  return {.context = &bench,
          .step = terminal_parser_bench_step,
          .setup = terminal_parser_bench_setup,
          .teardown = terminal_parser_bench_teardown};
}

Result<void> terminal_parser_bench_setup(void* context) {
  auto& bench = *static_cast<TerminalParserBench*>(context);
  // Open failures are logged under the stream benchmark's scope, so they carry the prefix
  // "terminal-stream-bench".
  return bench_data_file_open(bench.data_file, bench.data_path, kTerminalStreamBenchScope);
}

void terminal_parser_bench_feed(terminal::Parser& parser, std::span<const uint8_t> bytes) {
  for (uint8_t byte : bytes) bench_sink(terminal::parser_next(parser, byte));
}

Result<void> terminal_parser_bench_step(void* context) {
  auto& bench = *static_cast<TerminalParserBench*>(context);
  // With no file open there is nothing to parse, and the step succeeds with the count unchanged.
  if (!bench.data_file.open) return {};
  terminal::Parser parser;
  uint8_t read_buffer[kChunkBytes];
  uint8_t chunk[kChunkBytes];
  BenchReader reader{.file = &bench.data_file, .buffer = read_buffer};
  Result<void> result;
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, chunk);
    if (!got) {
      log_bench_data_file_read_error(got.error());
      result = std::unexpected(Error::BenchmarkFailed);
      // Leaves the loop instead of returning, so that the parser's OSC state is still released
      // below.
      break;
    }
    if (*got > 0) terminal_parser_bench_feed(parser, {chunk, *got});
    bench.bytes_parsed += *got;
    // A short chunk marks the end. A file of 4097 bytes gives 4096 and then 1; one of exactly 4096
    // needs a second read, which gives 0.
    if (*got < kChunkBytes) break;
  }
  terminal::osc_parser_deinit(parser.osc_parser);
  return result;
}

void terminal_parser_bench_teardown(void* context) {
  bench_data_file_close(static_cast<TerminalParserBench*>(context)->data_file);
}

}  // namespace plinket::bench
