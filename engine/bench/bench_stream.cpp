/*
 * Makes the terminal for a benchmark and plays a data file into it block by block. The two
 * functions that take a path differ in how they open the file and report errors, then share
 * `bench_stream_feed_file`, which keeps one stream for the whole file so that a sequence cut at a
 * block edge is completed by the next block.
 */
#include "engine/bench/bench_stream.h"

#include <algorithm>

#include "engine/bench/bench_data_file.h"
#include "engine/terminal/page/page_memory.h"

namespace plinket::bench {

Result<terminal::Terminal> bench_terminal_create(const Allocator& allocator, uint16_t cols, uint16_t rows,
                                                 std::optional<uint64_t> scrollback_bytes,
                                                 terminal::ModePacked extra_default_modes) {
  terminal::TerminalOptions creation;
  creation.cols = cols;
  creation.rows = rows;
  creation.history_max_bytes = scrollback_bytes;
  // Combined with the defaults by OR, so this argument can switch modes on but not off.
  creation.default_modes |= extra_default_modes;
  return terminal::terminal_init_from_options(terminal::page_block_allocator(), allocator, creation);
}

namespace {

constexpr size_t kMaxFillBlock = 65536;

Result<void> feed(const BenchDataFile& file, terminal::TerminalStream& stream, const BenchFillOptions& options) {
  // The buffers have a fixed size, so larger requests are cut to it.
  const size_t size = std::min(options.block_bytes, kMaxFillBlock);
  uint8_t read_buffer[kMaxFillBlock];
  uint8_t block[kMaxFillBlock];
  BenchReader reader{.file = &file, .buffer = {read_buffer, size}};
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, {block, size});
    if (!got) return std::unexpected(options.read_failed ? Error::ReadFailed : got.error());
    if (*got > 0) terminal::stream_next_slice(stream, std::span<const uint8_t>{block, *got});
    // A short block marks the end. A file of exactly two blocks needs a third read, which gives 0
    // and feeds nothing.
    if (*got < size) return {};
  }
}

}  // namespace

Result<void> bench_stream_feed_file(const BenchDataFile& file, terminal::Terminal& terminal,
                                    const Allocator& allocator, const BenchFillOptions& options) {
  terminal::TerminalStream stream;
  bench_stream_init(stream, terminal, allocator);
  Result<void> fed = feed(file, stream, options);
  // Released after a read error too; the error is passed on in `fed`.
  terminal::stream_terminal_deinit(stream);
  return fed;
}

Result<void> bench_stream_data_file(std::optional<std::string_view> path, terminal::Terminal& terminal,
                                    const Allocator& allocator, const BenchFillOptions& options) {
  if (!path) return {};
  BenchDataFile file;
  if (Result<void> opened = bench_data_file_try_open(file, path); !opened) return opened;
  Result<void> fed = bench_stream_feed_file(file, terminal, allocator, options);
  bench_data_file_close(file);
  return fed;
}

Result<void> bench_stream_replay_data(std::optional<std::string_view> path, terminal::Terminal& terminal,
                                      const Allocator& allocator, std::string_view scope) {
  BenchDataFile file;
  if (Result<void> opened = bench_data_file_open(file, path, scope); !opened) return opened;
  // Opening can succeed with no file open, and then there is nothing to play.
  if (!file.open) return {};
  Result<void> fed = bench_stream_feed_file(file, terminal, allocator, {.block_bytes = 4096});
  // Closed before the result is looked at, so both outcomes release the file.
  bench_data_file_close(file);
  if (!fed) {
    bench_log_data_file_read_error(scope, fed.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

}  // namespace plinket::bench
