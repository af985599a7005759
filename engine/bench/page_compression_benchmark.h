// "page-compression": the LZ4 block codec of history pages on chunks of a
// data file, each chunk standing for one page's memory block: compressing,
// decompressing chunks compressed beforehand, or compressing and keeping the
// results in a ring as stored pages would be; the report mode prints each
// chunk's compressed size.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/allocator.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/containers/lz4_block.h"

namespace plinket::bench {

inline constexpr std::string_view kPageCompressionBenchScope = "page-compression-bench";
inline constexpr size_t kPageCompressionDataLimit = 67108864;

enum class PageCompressionMode : uint8_t { noop = 0, compress = 1, store = 2, decompress = 3, report = 4 };

struct PageCompressedEntry {
  std::span<uint8_t> bytes;  // exactly the block's length
  size_t raw_length = 0;
};

// Every buffer is empty until the set-up fills it and empty again after
// page_compression_bench_deinit, so a second release is harmless.
struct PageCompressionBench {
  Allocator allocator;
  PageCompressionOptions options;  // the data path borrowed from the runner
  std::span<uint8_t> data;
  std::span<PageCompressedEntry> compressed;  // "decompress" only; `compressed_count` used
  size_t compressed_count = 0;
  std::span<std::span<uint8_t>> slots;  // "store" only
  uint64_t next_slot = 0;
  std::span<uint8_t> output;   // the LZ4 bound of the largest chunk
  std::span<uint8_t> scratch;  // "decompress" only
  terminal::Lz4HashTable workspace;
};

Result<PageCompressionBench*> page_compression_bench_create(const Allocator& allocator,
                                                            const PageCompressionOptions& options);
// Deinit, then the record itself.
void page_compression_bench_destroy(const Allocator& allocator, PageCompressionBench* bench);
Benchmark page_compression_bench_benchmark(PageCompressionBench& bench);

Result<void> page_compression_bench_setup(void* context);
Result<void> page_compression_bench_step_noop(void* context);
Result<void> page_compression_bench_step_compress(void* context);
Result<void> page_compression_bench_step_store(void* context);
Result<void> page_compression_bench_step_decompress(void* context);
Result<void> page_compression_bench_step_report(void* context);
void page_compression_bench_teardown(void* context);
void page_compression_bench_deinit(PageCompressionBench& bench);

// The stored copies alive in the ring.
size_t page_compression_bench_stored(const PageCompressionBench& bench);

}  // namespace plinket::bench
