// "codepoint-width": the cell width of every codepoint of a UTF-8 data file,
// by no method, the C library's wcwidth, the engine's SIMD routine or its
// property table. Also the data-file set-up, teardown and read-and-decode
// loop that the grapheme-break benchmark shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/bench/terminal_stream_benchmark.h"
#include "engine/terminal/utf8_decoder.h"

namespace plinket::bench {

// The path is the runner's text; the file is open only between set-up and
// teardown.
struct BenchDataSource {
  std::optional<std::string_view> path;
  BenchDataFile file;
};

enum class CodepointWidthMode : uint8_t { noop = 0, wcwidth = 1, simd = 2, table = 3 };

// `source` first: the shared set-up and teardown take a context that starts
// with it.
struct CodepointWidthBench {
  BenchDataSource source;
  CodepointWidthMode mode = CodepointWidthMode::noop;
};

Result<CodepointWidthBench*> codepoint_width_bench_create(const Allocator& allocator,
                                                          const CodepointWidthOptions& options);
void codepoint_width_bench_destroy(const Allocator& allocator, CodepointWidthBench* bench);
Benchmark codepoint_width_bench_benchmark(CodepointWidthBench& bench);

// Set-up and teardown of a context whose first member is a BenchDataSource.
Result<void> bench_data_file_open(void* context);
void bench_data_file_close(void* context);

Result<void> codepoint_width_bench_step_noop(void* context);
Result<void> codepoint_width_bench_step_wcwidth(void* context);
Result<void> codepoint_width_bench_step_simd(void* context);
Result<void> codepoint_width_bench_step_table(void* context);

// The width the "table" step computes.
uint8_t codepoint_width_bench_table_width(uint32_t codepoint);

inline constexpr uint32_t kBenchReplacementCodepoint = 0xFFFD;

// Reads the file to its end in 4096-byte chunks and hands each codepoint to
// `action` in file order; a rejected sequence is one U+FFFD and its breaking
// byte is consumed with it. A sequence open at the end yields nothing. A
// read error is logged and BenchmarkFailed. `action` is taken by value, so
// the state it carries stays in registers: held by reference it would be
// stored and reloaded around every sink's barrier.
template <typename Action>
Result<void> bench_data_file_decode(const BenchDataSource& source, Action action) {
  if (!source.file.open) return {};
  uint8_t read_buffer[4096];
  uint8_t chunk[4096];
  BenchReader reader{.file = &source.file, .buffer = read_buffer};
  uint8_t state = terminal::kUtf8Accept;
  uint32_t codepoint = 0;
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, chunk);
    if (!got) {
      log_bench_data_file_read_error(got.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
    for (size_t i = 0; i < *got; ++i) {
      state = terminal::utf8_decode_step(state, codepoint, chunk[i]);
      if (state == terminal::kUtf8Accept) {
        action(codepoint);
        codepoint = 0;
      } else if (state == terminal::kUtf8Reject) {
        action(kBenchReplacementCodepoint);
        codepoint = 0;
        state = terminal::kUtf8Accept;
      }
    }
    if (*got < sizeof chunk) return {};
  }
}

}  // namespace plinket::bench
