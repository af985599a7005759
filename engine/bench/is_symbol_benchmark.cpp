/*
 * Decodes a UTF-8 file in pieces of up to 4096 bytes and runs each codepoint through one of two
 * symbol lookups. The lookup is a template argument, so both steps share one decoding loop without
 * a call through a run-time pointer. Set-up opens the file, the step reads it to the end and adds
 * its counts to the bench, and teardown closes it.
 */
#include "engine/bench/is_symbol_benchmark.h"

#include "engine/bench/bench_sink.h"
#include "engine/bench/symbol_tables.h"
#include "engine/terminal/utf8_decoder.h"

namespace plinket::bench {

namespace {

constexpr uint32_t kReplacement = 0xFFFD;
constexpr size_t kChunkBytes = 4096;

struct Decoder {
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
};

// Counted in locals and handed to the context once: the sink's barrier
// sends every store to memory that escapes out to it, which would put two
// counter updates per codepoint into the measured loop.
struct Tally {
  uint64_t lookups = 0;
  uint64_t symbols = 0;
};

template <bool (*Lookup)(uint32_t)>
Result<void> decode_file(BenchDataFile& file, Tally& out) {
  uint8_t read_buffer[4096];
  uint8_t chunk[kChunkBytes];
  BenchReader reader{.file = &file, .buffer = read_buffer};
  // Lives outside the read loop, so a sequence split between two chunks goes on where it stopped.
  // One still unfinished at the end of the file is dropped without a lookup.
  Decoder decoder;
  uint64_t lookups = 0;
  uint64_t symbols = 0;
  const auto look_up = [&](uint32_t codepoint) {
    const bool symbol = Lookup(codepoint);
    bench_sink(symbol);
    ++lookups;
    symbols += symbol;
  };
  Result<void> result;
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, chunk);
    if (!got) {
      bench_log_data_file_read_error(kIsSymbolBenchScope, got.error());
      result = std::unexpected(Error::BenchmarkFailed);
      break;
    }
    if (*got == 0) break;
    // The byte that breaks a sequence goes with it: it is not decoded again.
    for (uint8_t byte : std::span<const uint8_t>{chunk, *got}) {
      decoder.state = terminal::utf8_decode_step(decoder.state, decoder.codepoint, byte);
      if (decoder.state == terminal::kUtf8Accept) {
        look_up(decoder.codepoint);
        decoder.codepoint = 0;
      } else if (decoder.state == terminal::kUtf8Reject) {
        look_up(kReplacement);
        // Clears state and codepoint, so the next byte starts afresh: C0 80 gives two lookups, as
        // each byte is rejected on its own.
        decoder = {};
      }
    }
  }
  // Reached after a read error too, so the lookups made before it still count.
  out = {lookups, symbols};
  return result;
}

template <bool (*Lookup)(uint32_t)>
Result<void> step(void* context) {
  auto& bench = *static_cast<IsSymbolBench*>(context);
  // Without a data path no file is open, and the step succeeds with nothing counted.
  if (!bench.data_file.open) return {};
  Tally tally;
  Result<void> result = decode_file<Lookup>(bench.data_file, tally);
  bench.lookups += tally.lookups;
  bench.symbols += tally.symbols;
  return result;
}

}  // namespace

Result<IsSymbolBench*> is_symbol_bench_create(const Allocator& allocator, const IsSymbolOptions& options) {
  auto* bench = allocator.create<IsSymbolBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  // data_path is only a view, so the text behind the options must stay alive until set-up has used
  // it.
  bench->data_path = options.data.value;
  bench->mode = IsSymbolMode(options.mode.value);
  return bench;
}

void is_symbol_bench_destroy(const Allocator& allocator, IsSymbolBench* bench) { allocator.destroy(bench); }

Benchmark is_symbol_bench_benchmark(IsSymbolBench& bench) {
  const bool table = (uint8_t(bench.mode) & 1) != 0;
  return {.context = &bench,
          .step = table ? is_symbol_bench_step_table : is_symbol_bench_step_uucode,
          .setup = is_symbol_bench_setup,
          .teardown = is_symbol_bench_teardown};
}

Result<void> is_symbol_bench_setup(void* context) {
  auto& bench = *static_cast<IsSymbolBench*>(context);
  return bench_data_file_open(bench.data_file, bench.data_path, kIsSymbolBenchScope);
}

Result<void> is_symbol_bench_step_table(void* context) { return step<symbol_table_is_symbol>(context); }
Result<void> is_symbol_bench_step_uucode(void* context) {
  return step<combined_properties_is_symbol>(context);
}

void is_symbol_bench_teardown(void* context) {
  bench_data_file_close(static_cast<IsSymbolBench*>(context)->data_file);
}

}  // namespace plinket::bench
