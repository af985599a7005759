/*
 * Cuts a data file into fixed-size chunks and, depending on the mode, just walks them, compresses
 * them, keeps compressed copies, restores them or prints their ratios. Set-up reads the file and
 * allocates the buffers the chosen mode needs; the storing step also allocates a copy for each
 * page it keeps. The bench owns all of these, and one deinit, shared by teardown and destroy,
 * frees them with the bench's own allocator. With no data a step succeeds and does nothing.
 */
#include "engine/bench/page_compression_benchmark.h"

#include <algorithm>
#include <cstring>

#include "engine/base/log.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_report.h"
#include "engine/bench/bench_sink.h"

namespace plinket::bench {

namespace {

// Below this many bytes saved a stored page costs more than it keeps.
constexpr size_t kStoredPageMinSaving = 33;

PageCompressionBench& bench_of(void* context) { return *static_cast<PageCompressionBench*>(context); }

PageCompressionMode mode_of(const PageCompressionBench& bench) {
  return PageCompressionMode(bench.options.mode.value);
}

// Visits the chunks in order; stops at the first failure. The chunk size
// may be far above the data's length, so offsets never add past it.
template <typename Visit>
Result<void> for_each_chunk(const PageCompressionBench& bench, Visit&& visit) {
  const size_t length = bench.data.size();
  const uint64_t size = bench.options.page_size;
  uint64_t index = 0;
  // Empty data is never visited, and the last chunk may be short: 10 bytes with a chunk size of 4
  // give 4, 4 and 2. A size of 0 would never move the offset, so validate() has to run first.
  for (size_t offset = 0; offset < length; ++index) {
    // The minimum is taken in 64 bits before the cast, so a chunk size too large for size_t
    // becomes the remaining length and is not truncated.
    const size_t chunk = size_t(std::min<uint64_t>(size, length - offset));
    if (Result<void> visited = visit(index, bench.data.subspan(offset, chunk)); !visited) return visited;
    offset += chunk;
  }
  return {};
}

uint64_t chunk_count(const PageCompressionBench& bench) {
  const uint64_t length = bench.data.size();
  // Rounds up without adding to the length, which could overflow: 10 bytes by 4 give 2 + 1 = 3,
  // the number of visits for_each_chunk makes.
  return length / bench.options.page_size + (length % bench.options.page_size != 0);
}

Result<size_t> compress(PageCompressionBench& bench, std::span<const uint8_t> chunk, size_t capacity) {
  // The capacity must not exceed the output buffer. Every call writes to the front of that same
  // buffer, so a result to be kept has to be copied before the next call.
  return terminal::lz4_compress_block(chunk, bench.output.first(capacity), bench.workspace);
}

Result<std::span<uint8_t>> copy_of(const Allocator& allocator, std::span<const uint8_t> bytes) {
  std::span<uint8_t> copy = allocator.alloc_array<uint8_t>(bytes.size());
  // An empty span means failure only when bytes were asked for; copying nothing is a success.
  if (copy.empty() && !bytes.empty()) return std::unexpected(Error::OutOfMemory);
  if (!bytes.empty()) std::memcpy(copy.data(), bytes.data(), bytes.size());
  return copy;
}

template <typename T>
Result<std::span<T>> alloc_zeroed(const Allocator& allocator, size_t count) {
  std::span<T> array = allocator.alloc_array<T>(count);
  // Here a count of 0 would look like a failed allocation, so callers ask for at least one
  // element.
  if (array.empty()) return std::unexpected(Error::OutOfMemory);
  // For the slots, zero bytes stand for empty spans, which the later frees and the count of stored
  // pages rely on.
  std::memset(static_cast<void*>(array.data()), 0, array.size_bytes());
  return array;
}

Result<void> validate(const PageCompressionBench& bench) {
  if (bench.options.loops == 0) return std::unexpected(Error::InvalidLoops);
  if (bench.options.page_size == 0) return std::unexpected(Error::InvalidPageSize);
  // Only the storing mode uses slots, and it takes next_slot modulo their number, which must not
  // be 0.
  if (mode_of(bench) == PageCompressionMode::store && bench.options.retained_pages == 0) {
    return std::unexpected(Error::InvalidRetainedPages);
  }
  return {};
}

// Compresses every chunk beforehand and proves each survives the trip.
Result<void> prepare_decompress(PageCompressionBench& bench, size_t largest) {
  Result<std::span<uint8_t>> scratch = alloc_zeroed<uint8_t>(bench.allocator, largest);
  if (!scratch) return std::unexpected(scratch.error());
  bench.scratch = *scratch;
  Result<std::span<PageCompressedEntry>> entries =
      alloc_zeroed<PageCompressedEntry>(bench.allocator, size_t(chunk_count(bench)));
  if (!entries) return std::unexpected(entries.error());
  bench.compressed = *entries;
  Result<void> compressed = for_each_chunk(bench, [&](uint64_t, std::span<const uint8_t> chunk) -> Result<void> {
    Result<size_t> written = compress(bench, chunk, bench.output.size());
    if (!written) return std::unexpected(written.error());
    Result<std::span<uint8_t>> copy = copy_of(bench.allocator, bench.output.first(*written));
    if (!copy) return std::unexpected(copy.error());
    // The count rises only with an entry that owns its copy, so after a failure deinit frees just
    // the entries that were filled.
    bench.compressed[bench.compressed_count++] = {.bytes = *copy, .raw_length = chunk.size()};
    return {};
  });
  if (!compressed) return compressed;
  return for_each_chunk(bench, [&](uint64_t index, std::span<const uint8_t> chunk) -> Result<void> {
    // Entries were added in visiting order, so a chunk's index finds its own entry.
    const PageCompressedEntry& entry = bench.compressed[index];
    Result<size_t> restored = terminal::lz4_block_decompress(entry.bytes, bench.scratch.first(entry.raw_length));
    if (!restored) return std::unexpected(restored.error());
    if (std::memcmp(bench.scratch.data(), chunk.data(), chunk.size()) != 0) {
      return std::unexpected(Error::RoundTripMismatch);
    }
    return {};
  });
}

Result<void> prepare(PageCompressionBench& bench, BenchDataFile& file) {
  // Comes before the check for a data path, so bad options fail even when there is nothing to
  // read.
  if (Result<void> valid = validate(bench); !valid) return valid;
  if (!bench.options.data.value) return {};
  if (Result<void> opened = bench_data_file_try_open(file, bench.options.data.value); !opened) return opened;
  Result<std::span<uint8_t>> data = bench_data_file_read_all(file, bench.allocator, kPageCompressionDataLimit);
  if (!data) return std::unexpected(data.error());
  bench.data = *data;
  // The walking mode needs no buffers, and empty data would lead to allocations of size 0.
  if (bench.data.empty() || mode_of(bench) == PageCompressionMode::noop) return {};
  // No chunk is longer than the data, so a huge chunk size does not enlarge the buffers.
  const size_t largest = size_t(std::min<uint64_t>(bench.options.page_size, bench.data.size()));
  if (largest > terminal::kLz4MaxInput) return std::unexpected(Error::InputTooLarge);
  // This is LZ4's bound for input that does not compress: a 4096-byte chunk gets 4096 + 16 + 16 =
  // 4128 bytes.
  Result<std::span<uint8_t>> output = alloc_zeroed<uint8_t>(bench.allocator, largest + largest / 255 + 16);
  if (!output) return std::unexpected(output.error());
  bench.output = *output;
  if (mode_of(bench) == PageCompressionMode::store) {
    Result<std::span<std::span<uint8_t>>> slots =
        alloc_zeroed<std::span<uint8_t>>(bench.allocator, size_t(bench.options.retained_pages));
    if (!slots) return std::unexpected(slots.error());
    bench.slots = *slots;
    bench.next_slot = 0;
  }
  if (mode_of(bench) == PageCompressionMode::decompress) return prepare_decompress(bench, largest);
  return {};
}

void free_buffer(const Allocator& allocator, std::span<uint8_t>& buffer) {
  allocator.free_array(buffer);
  // Emptying the span keeps a second deinit, as when destroy follows teardown, from handing over
  // memory already freed.
  buffer = {};
}

Result<void> step_failed(std::string_view what, Error error) {
  // The cause appears only in the log; the caller sees BenchmarkFailed.
  log_warn(kPageCompressionBenchScope, "{} err={}", what, error);
  return std::unexpected(Error::BenchmarkFailed);
}

// Runs `pass` "loops" times; nothing to do without data.
template <typename Pass>
Result<void> repeat(PageCompressionBench& bench, Pass&& pass) {
  if (bench.data.empty()) return {};
  for (uint32_t loop = 0; loop < bench.options.loops; ++loop) {
    if (Result<void> done = pass(); !done) return done;
  }
  return {};
}

}  // namespace

Result<PageCompressionBench*> page_compression_bench_create(const Allocator& allocator,
                                                            const PageCompressionOptions& options) {
  auto* bench = allocator.create<PageCompressionBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->allocator = allocator;
  bench->options = options;
  return bench;
}

void page_compression_bench_destroy(const Allocator& allocator, PageCompressionBench* bench) {
  page_compression_bench_deinit(*bench);
  allocator.destroy(bench);
}

Benchmark page_compression_bench_benchmark(PageCompressionBench& bench) {
  // Indexed by the mode's value, so the order here has to follow those values. The modulo keeps
  // any other value inside the five entries.
  static constexpr BenchmarkStep kSteps[] = {page_compression_bench_step_noop, page_compression_bench_step_compress,
                                             page_compression_bench_step_store, page_compression_bench_step_decompress,
                                             page_compression_bench_step_report};
  return {.context = &bench,
          .step = kSteps[bench.options.mode.value % 5],
          .setup = page_compression_bench_setup,
          .teardown = page_compression_bench_teardown};
}

Result<void> page_compression_bench_setup(void* context) {
  PageCompressionBench& bench = bench_of(context);
  BenchDataFile file;
  Result<void> prepared = prepare(bench, file);
  // Closed after success too, since the data is in memory by then and the steps do not read the
  // file.
  bench_data_file_close(file);
  if (prepared) return {};
  // Entries and slots made before the failure stay with the bench until its deinit.
  free_buffer(bench.allocator, bench.data);
  free_buffer(bench.allocator, bench.output);
  free_buffer(bench.allocator, bench.scratch);
  log_warn(kPageCompressionBenchScope, "failed to prepare page compression benchmark err={}", prepared.error());
  return std::unexpected(Error::BenchmarkFailed);
}

Result<void> page_compression_bench_step_noop(void* context) {
  PageCompressionBench& bench = bench_of(context);
  return repeat(bench, [&] {
    return for_each_chunk(bench, [](uint64_t, std::span<const uint8_t> chunk) -> Result<void> {
      bench_sink(chunk.data());
      bench_sink(chunk.size());
      return {};
    });
  });
}

Result<void> page_compression_bench_step_compress(void* context) {
  PageCompressionBench& bench = bench_of(context);
  return repeat(bench, [&] {
    return for_each_chunk(bench, [&](uint64_t, std::span<const uint8_t> chunk) -> Result<void> {
      Result<size_t> written = compress(bench, chunk, bench.output.size());
      if (!written) return step_failed("page compression failed", written.error());
      bench_sink(*written);
      return {};
    });
  });
}

Result<void> page_compression_bench_step_store(void* context) {
  PageCompressionBench& bench = bench_of(context);
  return repeat(bench, [&] {
    return for_each_chunk(bench, [&](uint64_t, std::span<const uint8_t> chunk) -> Result<void> {
      if (chunk.size() > terminal::kLz4MaxInput) {
        return step_failed("failed to size stored page output", Error::InputTooLarge);
      }
      // Also keeps the subtraction below from wrapping: a 20-byte chunk minus 33 would become a
      // huge capacity.
      if (chunk.size() <= kStoredPageMinSaving) return {};
      // The capacity itself enforces the saving: a 4096-byte chunk has to fit in 4063 bytes. If it
      // does not, OutputTooSmall marks a page not worth storing and the pass goes on.
      Result<size_t> written = compress(bench, chunk, chunk.size() - kStoredPageMinSaving);
      if (!written) {
        if (written.error() == Error::OutputTooSmall) return {};
        return step_failed("stored page compression failed", written.error());
      }
      Result<std::span<uint8_t>> copy = copy_of(bench.allocator, bench.output.first(*written));
      if (!copy) return step_failed("stored page allocation failed", Error::OutOfMemory);
      // The slots form a ring: with 3 of them, the fourth stored page replaces the first. The copy
      // is made before the old page is freed, so a failed allocation leaves the slot as it was.
      std::span<uint8_t>& slot = bench.slots[bench.next_slot];
      free_buffer(bench.allocator, slot);
      slot = *copy;
      bench.next_slot = (bench.next_slot + 1) % bench.slots.size();
      return {};
    });
  });
}

Result<void> page_compression_bench_step_decompress(void* context) {
  PageCompressionBench& bench = bench_of(context);
  return repeat(bench, [&]() -> Result<void> {
    // Works from the entries made in set-up, so no compression falls into the measured step, and
    // each result overwrites the last in scratch.
    for (size_t i = 0; i < bench.compressed_count; ++i) {
      const PageCompressedEntry& entry = bench.compressed[i];
      Result<size_t> restored = terminal::lz4_block_decompress(entry.bytes, bench.scratch.first(entry.raw_length));
      if (!restored) return step_failed("page decompression failed", restored.error());
    }
    return {};
  });
}

Result<void> page_compression_bench_step_report(void* context) {
  PageCompressionBench& bench = bench_of(context);
  // Leaves before the totals, whose ratio would otherwise divide by a raw size of 0. The report
  // makes one pass whatever the loops option says.
  if (bench.data.empty()) return {};
  uint64_t raw = 0;
  uint64_t encoded = 0;
  Result<void> reported = for_each_chunk(bench, [&](uint64_t index, std::span<const uint8_t> chunk) -> Result<void> {
    Result<size_t> written = compress(bench, chunk, bench.output.size());
    if (!written) return step_failed("page compression report failed", written.error());
    raw += chunk.size();
    encoded += *written;
    BenchReport report;
    bench_report_begin(report);
    bench_report_text(report, "page-compression page=");
    bench_report_number(report, index);
    bench_report_text(report, " raw=");
    bench_report_number(report, chunk.size());
    bench_report_text(report, " encoded=");
    bench_report_number(report, *written);
    bench_report_text(report, " ratio=");
    // Encoded over raw, so lower is better: 1024 bytes from a 4096-byte chunk give 25.
    bench_report_percent(report, double(*written) * 100.0 / double(chunk.size()));
    bench_report_text(report, "%\n");
    bench_report_end(report);
    return {};
  });
  if (!reported) return reported;
  BenchReport report;
  bench_report_begin(report);
  bench_report_text(report, "page-compression total pages=");
  bench_report_number(report, chunk_count(bench));
  bench_report_text(report, " raw=");
  bench_report_number(report, raw);
  bench_report_text(report, " encoded=");
  bench_report_number(report, encoded);
  bench_report_text(report, " ratio=");
  bench_report_percent(report, double(encoded) * 100.0 / double(raw));
  bench_report_text(report, "% workspace=");
  bench_report_number(report, sizeof bench.workspace);
  bench_report_text(report, " output_bound=");
  bench_report_number(report, bench.output.size());
  bench_report_text(report, "\n");
  bench_report_end(report);
  return {};
}

void page_compression_bench_teardown(void* context) { page_compression_bench_deinit(bench_of(context)); }

void page_compression_bench_deinit(PageCompressionBench& bench) {
  // The bytes go before the array whose entries point to them, and likewise the slots below. The
  // counters return to 0 along with the arrays, so a later set-up starts from an empty bench.
  for (size_t i = 0; i < bench.compressed_count; ++i) free_buffer(bench.allocator, bench.compressed[i].bytes);
  bench.allocator.free_array(bench.compressed);
  bench.compressed = {};
  bench.compressed_count = 0;
  for (std::span<uint8_t>& slot : bench.slots) free_buffer(bench.allocator, slot);
  bench.allocator.free_array(bench.slots);
  bench.slots = {};
  bench.next_slot = 0;
  free_buffer(bench.allocator, bench.output);
  free_buffer(bench.allocator, bench.scratch);
  free_buffer(bench.allocator, bench.data);
}

size_t page_compression_bench_stored(const PageCompressionBench& bench) {
  // Slots start out as empty spans, so the non-empty ones are those that hold a stored page.
  return size_t(std::count_if(bench.slots.begin(), bench.slots.end(), [](std::span<uint8_t> s) { return !s.empty(); }));
}

}  // namespace plinket::bench
