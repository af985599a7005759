/*
 * Reads length-prefixed records from a data file and runs each body through one parser that is
 * kept for the whole run. Set-up opens the file and resets the parser, the step reads records
 * until the data ends or a record fails, and teardown closes the file. The parser is reset again
 * after each body, so no body starts in the state left by the one before.
 */
#include "engine/bench/osc_parser_benchmark.h"

#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"

namespace plinket::bench {

namespace {

constexpr uint8_t kBel = 0x07;

uint64_t little_endian_u64(const uint8_t* bytes) {
  uint64_t value = 0;
  // Goes from the last byte to the first, so 05 followed by seven zero bytes gives 5 whatever the
  // machine's byte order.
  for (size_t i = 8; i > 0; --i) value = value << 8 | bytes[i - 1];
  return value;
}

void parse_body(terminal::OscParser& parser, std::span<const uint8_t> body) {
  for (uint8_t byte : body) terminal::osc_parser_next(parser, byte);
  // The bodies carry no terminator, so the end call is given one here.
  const terminal::OscCommand* command = terminal::osc_parser_end(parser, kBel);
  bench_sink(command);
  terminal::osc_parser_reset(parser);
}

}  // namespace

Result<OscParserBench*> osc_parser_bench_create(const Allocator& allocator,
                                                const OscParserBenchOptions& options) {
  auto* bench = allocator.create<OscParserBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->data_path = options.data.value;
  bench->unknown_max_bytes = options.unknown_max_bytes;
  bench->parser.alloc = allocator;
  bench->parser.capture_max_bytes = kBenchOscPayloadLimit;
  bench->parser.unknown_max_bytes = options.unknown_max_bytes;
  return bench;
}

void osc_parser_bench_destroy(const Allocator& allocator, OscParserBench* bench) {
  // Comes first because the parser lies inside the memory freed next.
  terminal::osc_parser_reset(bench->parser);
  allocator.destroy(bench);
}

Benchmark osc_parser_bench_benchmark(OscParserBench& bench) {
  return {.context = &bench,
          .step = osc_parser_bench_step,
          .setup = osc_parser_bench_setup,
          .teardown = osc_parser_bench_teardown};
}

Result<void> osc_parser_bench_setup(void* context) {
  auto& bench = *static_cast<OscParserBench*>(context);
  if (Result<void> opened = bench_data_file_open(bench.data_file, bench.data_path, kOscParserBenchScope);
      !opened) {
    return opened;
  }
  terminal::osc_parser_reset(bench.parser);
  return {};
}

Result<void> osc_parser_bench_step(void* context) {
  auto& bench = *static_cast<OscParserBench*>(context);
  if (!bench.data_file.open) return {};
  uint8_t read_buffer[4096];
  uint8_t record[kOscBenchRecordMaxBytes];
  BenchReader reader{.file = &bench.data_file, .buffer = read_buffer};
  for (;;) {
    uint8_t length_bytes[8];
    Result<size_t> got = bench_reader_read(reader, length_bytes);
    if (!got) return std::unexpected(Error::BenchmarkFailed);
    // A short read means the data has ended, between records or inside a length; both count as
    // success.
    if (*got < sizeof length_bytes) return {};
    const uint64_t length = little_endian_u64(length_bytes);
    // Checked before the span is made, since record holds no more than this; 4096 itself passes.
    if (length > kOscBenchRecordMaxBytes) return std::unexpected(Error::BenchmarkFailed);
    const std::span<uint8_t> body{record, size_t(length)};
    got = bench_reader_read(reader, body);
    if (!got) return std::unexpected(Error::BenchmarkFailed);
    // A body cut short is neither parsed nor counted, yet the step succeeds.
    if (*got < body.size()) return {};
    parse_body(bench.parser, body);
    ++bench.records_parsed;
  }
}

void osc_parser_bench_teardown(void* context) {
  bench_data_file_close(static_cast<OscParserBench*>(context)->data_file);
}

}  // namespace plinket::bench
