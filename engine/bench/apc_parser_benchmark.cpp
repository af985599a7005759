/*
 * Feeds a recorded file through a VT stream whose handler acts on APC actions alone, and counts
 * the commands that parse. Create builds the record, setup opens the data file, step reads and
 * parses it in full, teardown closes it, and destroy frees what the parsers hold. Setup, step and
 * teardown share the record through the untyped context pointer. Parser state lives in that record
 * and not in the step, so a string may span chunks.
 */
#include "engine/bench/apc_parser_benchmark.h"

#include <sys/types.h>
#include <unistd.h>

#include <cerrno>

#include "engine/bench/bench_stream.h"
#include "engine/termio/errno_error.h"

namespace plinket::bench {

namespace {

constexpr size_t kChunkBytes = 65536;

// Reads from offset 0 where the file can be positioned; a pipe or terminal
// is read from wherever it stands.
struct PositionalReader {
  int fd = -1;
  off_t offset = 0;
  bool sequential = false;
};

Result<size_t> positional_read(PositionalReader& reader, std::span<uint8_t> out) {
  for (;;) {
    // pread leaves the descriptor's own position alone, so a later step over the same regular file
    // starts at 0 again.
    const ssize_t n = reader.sequential ? ::read(reader.fd, out.data(), out.size())
                                        : ::pread(reader.fd, out.data(), out.size(), reader.offset);
    if (n >= 0) {
      reader.offset += n;
      return size_t(n);
    }
    if (errno == EINTR) continue;
    // ESPIPE means the descriptor cannot seek. The switch to read() lasts for the reader's life,
    // and the flag check keeps the loop from retrying the switch forever.
    if (errno == ESPIPE && !reader.sequential) {
      reader.sequential = true;
      continue;
    }
    return std::unexpected(termio::errno_error(errno));
  }
}

Result<size_t> fill_chunk(PositionalReader& reader, std::span<uint8_t> chunk) {
  // Short reads, common on pipes, are gathered until the chunk is full or input ends, so a partly
  // filled chunk means the end.
  size_t filled = 0;
  while (filled < chunk.size()) {
    Result<size_t> got = positional_read(reader, chunk.subspan(filled));
    if (!got) return got;
    if (*got == 0) break;
    filled += *got;
  }
  return filled;
}

}  // namespace

Result<void> ApcBenchHandler::vt(const terminal::StreamAction& action) {
  using T = terminal::StreamActionTag;
  switch (action.tag) {
    case T::apc_start:
      terminal::apc_handler_start(apc);
      break;
    case T::apc_put:
      terminal::apc_handler_put(apc, allocator, action.apc_put);
      break;
    case T::apc_put_slice:
      terminal::apc_handler_put_slice(apc, allocator, action.apc_put_slice);
      break;
    case T::apc_end:
      apc_bench_handler_apc_end(*this);
      break;
    default:
      break;
  }
  return {};
}

void apc_bench_handler_apc_end(ApcBenchHandler& handler) {
  std::optional<terminal::ApcCommand> command = terminal::apc_parse_command(handler.apc);
  // An APC string that yields no command, such as an unknown one, is not counted.
  if (!command) return;
  ++handler.commands;
  terminal::apc_command_deinit(*command, handler.allocator);
}

Result<ApcParserBench*> apc_parser_bench_create(const Allocator& allocator, const ApcParserOptions& options) {
  auto* bench = allocator.create<ApcParserBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->data_path = options.data.value;
  // The handler stores payloads and frees commands with this allocator, so it must be set before
  // any bytes are fed.
  bench->stream.handler.allocator = allocator;
  terminal::OscParser& osc = bench->stream.parser.osc_parser;
  osc.alloc = allocator;
  osc.capture_max_bytes = kBenchOscPayloadLimit;
  osc.unknown_max_bytes = 0;
  return bench;
}

void apc_parser_bench_destroy(const Allocator& allocator, ApcParserBench* bench) {
  terminal::osc_parser_deinit(bench->stream.parser.osc_parser);
  terminal::apc_handler_reset(bench->stream.handler.apc);
  allocator.destroy(bench);
}

Benchmark apc_parser_bench_benchmark(ApcParserBench& bench) {
  return {.context = &bench,
          .step = apc_parser_bench_step,
          .setup = apc_parser_bench_setup,
          .teardown = apc_parser_bench_teardown};
}

Result<void> apc_parser_bench_setup(void* context) {
  auto& bench = *static_cast<ApcParserBench*>(context);
  return bench_data_file_open(bench.data_file, bench.data_path, kApcParserBenchScope);
}

Result<void> apc_parser_bench_step(void* context) {
  auto& bench = *static_cast<ApcParserBench*>(context);
  // Without an open file the step succeeds and parses nothing.
  if (!bench.data_file.open) return {};
  PositionalReader reader{.fd = bench.data_file.fd};
  uint8_t chunk[kChunkBytes];
  for (;;) {
    Result<size_t> got = fill_chunk(reader, chunk);
    if (!got) {
      // The log keeps the cause; the caller gets one general code.
      bench_log_data_file_read_error(kApcParserBenchScope, got.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
    if (*got == 0) return {};
    terminal::stream_next_slice(bench.stream, std::span<const uint8_t>{chunk, *got});
    if (*got < kChunkBytes) return {};
  }
}

void apc_parser_bench_teardown(void* context) {
  bench_data_file_close(static_cast<ApcParserBench*>(context)->data_file);
}

}  // namespace plinket::bench
