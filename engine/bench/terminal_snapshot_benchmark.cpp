/*
 * Measures encoding and decoding of terminal snapshots, and can report what a snapshot consists
 * of. Set-up builds a terminal, plays the data file into it, adds images if asked and encodes the
 * result into a memory buffer. The step chosen by the mode then works on that terminal or buffer,
 * and teardown releases the terminal and empties the buffer. Terminal and buffer live in the bench
 * record, which reaches the callbacks as an untyped context pointer. Detailed errors go to the
 * log, while the runner gets BenchmarkFailed.
 */
#include "engine/bench/terminal_snapshot_benchmark.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "engine/base/format_to.h"
#include "engine/base/log.h"
#include "engine/bench/bench_data_file.h"
#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"
#include "engine/bench/snapshot_kitty_images.h"
#include "engine/terminal/page/page_memory.h"
#include "engine/terminal/snapshot/snapshot_decode.h"
#include "engine/terminal/snapshot/snapshot_encode.h"
#include "engine/terminal/stream_terminal.h"
#include "engine/termio/errno_error.h"

namespace plinket::bench {

namespace {

constexpr std::string_view kScope = kTerminalSnapshotBenchScope;

TerminalSnapshotBench& bench_of(void* context) { return *static_cast<TerminalSnapshotBench*>(context); }

// Can be called repeatedly: the flag guards the deinit and is cleared afterwards. Prepare,
// teardown and destroy all rely on this.
void release_terminal(TerminalSnapshotBench& bench) {
  if (bench.terminal_present) terminal::terminal_deinit(bench.terminal, bench.allocator);
  bench.terminal = {};
  bench.terminal_present = false;
}

// Plays the data file into the terminal through a stream with no host.
Result<void> play_data(TerminalSnapshotBench& bench) {
  BenchDataFile file;
  if (Result<void> opened = bench_data_file_try_open(file, bench.options.data.value); !opened) return opened;
  // A successful open that leaves no file open means there is no data to play; the terminal stays
  // blank.
  if (!file.open) return {};
  terminal::TerminalStream stream;
  bench_stream_init(stream, bench.terminal, bench.allocator);
  uint8_t read_buffer[4096];
  uint8_t piece[4096];
  BenchReader reader{.file = &file, .buffer = read_buffer};
  Result<void> result;
  for (;;) {
    Result<size_t> got = bench_reader_read(reader, piece);
    if (!got) {
      // Leaves the loop instead of returning, so that the stream and file below are released on
      // this path too. Bytes played before the error stay in the terminal.
      result = std::unexpected(Error::ReadFailed);
      break;
    }
    if (*got == 0) break;
    terminal::stream_next_slice(stream, std::span<const uint8_t>{piece, *got});
  }
  terminal::stream_terminal_deinit(stream);
  bench_data_file_close(file);
  return result;
}

Result<void> encode(TerminalSnapshotBench& bench) {
  // Starts the snapshot at the front of the buffer again, so repeated passes do not add up. The
  // storage itself is not released here.
  bench.encoded.length = 0;
  return terminal::snapshot_encode(bench.allocator, bench.encoded.sink(), bench.terminal);
}

Result<void> snapshot_bench_prepare(TerminalSnapshotBench& bench) {
  // A set-up that follows another without a teardown would otherwise overwrite a live terminal.
  release_terminal(bench);
  Result<terminal::Terminal> made =
      bench_terminal_create(bench.allocator, bench.options.terminal_cols, bench.options.terminal_rows);
  if (!made) return std::unexpected(made.error());
  bench.terminal = std::move(*made);
  // Set before the steps that can still fail, so that a terminal left by a failed data file or
  // image is found and released later.
  bench.terminal_present = true;
  if (Result<void> played = play_data(bench); !played) return played;
  if (bench.options.kitty_images > 0) {
    if (Result<void> filled = snapshot_bench_fill_kitty_images(bench, bench.terminal); !filled) return filled;
  }
  // Encoding comes last so that the snapshot contains both data and images. The decode and report
  // steps read this buffer without encoding again.
  return encode(bench);
}

// Decodes the buffer to "ready" and, with `history`, to "finish"; the
// decoded terminal is released either way.
Result<void> decode_once(TerminalSnapshotBench& bench, bool history) {
  // The input views the bench's buffer and the decoder points at this local, so both must stay in
  // place until decoding ends.
  terminal::SnapshotInput input = terminal::snapshot_input_memory(bench.encoded.bytes());
  terminal::SnapshotDecoder decoder;
  decoder.input = &input;
  terminal::SnapshotDecodeResult result;
  Result<void> decoded =
      terminal::snapshot_decode(result, decoder, bench.allocator, terminal::page_block_allocator());
  // Continues with the same decoder, hence only after the first part succeeded and before the
  // result is freed.
  if (decoded && history) decoded = terminal::snapshot_decode_history(decoder);
  bench_sink(result.terminal.rows);
  terminal::snapshot_decode_result_free(result, bench.allocator);
  return decoded;
}

// Stops at the first failure. `failure` is the log text up to and including "err="; the error is
// appended to it. Zero loops succeed without decoding.
Result<void> decode_loops(TerminalSnapshotBench& bench, bool history, std::string_view failure) {
  for (uint32_t i = 0; i < bench.options.loops; ++i) {
    if (Result<void> decoded = decode_once(bench, history); !decoded) {
      log_warn(kScope, "{}{}", failure, decoded.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
  }
  return {};
}

// Both readers take the low byte first, whatever the host's byte order: the bytes 4, 0 give 4.
uint16_t read_u16(const uint8_t* p) { return uint16_t(p[0] | p[1] << 8); }
uint32_t read_u32(const uint8_t* p) {
  // Each byte is widened before its shift; as a plain int, a top byte of 128 or more would be
  // shifted into the sign bit.
  return uint32_t(p[0]) | uint32_t(p[1]) << 8 | uint32_t(p[2]) << 16 | uint32_t(p[3]) << 24;
}

// Continues after partial writes and interrupted calls. Any other error, or a write of nothing,
// ends it without a result to the caller.
void write_all(int fd, std::string_view text) {
  while (!text.empty()) {
    const ssize_t n = ::write(fd, text.data(), text.size());
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return;
    text.remove_prefix(size_t(n));
  }
}

Result<void> write_file(std::string_view path, std::span<const uint8_t> bytes) {
  // open reads up to a terminating null, so the path must view null-terminated text. An existing
  // file is emptied first.
  const int fd = ::open(path.data(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
  if (fd < 0) return std::unexpected(termio::errno_error(errno));
  size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Saved before the close, which may change errno.
      const Error error = termio::errno_error(errno);
      ::close(fd);
      return std::unexpected(error);
    }
    done += size_t(n);
  }
  // Some file systems report a failed write only at close, so its result counts as well.
  if (::close(fd) != 0) return std::unexpected(termio::errno_error(errno));
  return {};
}

}  // namespace

// Allocates the record but no terminal; that comes with set-up. The buffer gets the same allocator
// because it grows during encoding.
Result<TerminalSnapshotBench*> terminal_snapshot_bench_create(const Allocator& allocator,
                                                              const TerminalSnapshotOptions& options) {
  auto* bench = allocator.create<TerminalSnapshotBench>();
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->allocator = allocator;
  bench->options = options;
  bench->encoded.allocator = allocator;
  return bench;
}

// Works with or without a prior teardown. The allocator must be the one given to create, since the
// terminal is freed through the record's copy and the record through this argument.
void terminal_snapshot_bench_destroy(const Allocator& allocator, TerminalSnapshotBench* bench) {
  release_terminal(*bench);
  terminal::snapshot_memory_sink_free(bench->encoded);
  allocator.destroy(bench);
}

Benchmark terminal_snapshot_bench_benchmark(TerminalSnapshotBench& bench) {
  // Indexed by the mode's number, so the order must match SnapshotBenchMode: 3 selects
  // snapshot_bench_decode_ready. The index is not checked here; the mode must be 0 to 4.
  static constexpr BenchmarkStep kSteps[] = {snapshot_bench_noop, snapshot_bench_encode,
                                             snapshot_bench_decode, snapshot_bench_decode_ready,
                                             snapshot_bench_report};
  return {.context = &bench,
          .step = kSteps[bench.options.mode.value],
          .setup = snapshot_bench_setup,
          .teardown = snapshot_bench_teardown};
}

Result<void> snapshot_bench_setup(void* context) {
  TerminalSnapshotBench& bench = bench_of(context);
  // Standard input is one stream: the data reads it to its end and closes it,
  // so the image would find nothing there to read.
  if (bench.options.kitty_images > 0 && bench.options.data.value == "-" && bench.options.kitty_image.value == "-") {
    log_warn(kScope, "data and kitty-image cannot both be read from standard input");
    return std::unexpected(Error::BenchmarkFailed);
  }
  if (Result<void> prepared = snapshot_bench_prepare(bench); !prepared) {
    log_warn(kScope, "failed to prepare snapshot benchmark err={}", prepared.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

void snapshot_bench_teardown(void* context) {
  TerminalSnapshotBench& bench = bench_of(context);
  release_terminal(bench);
  // Only the length is cleared; the storage is kept until destroy. Whoever wants to inspect the
  // snapshot must do so before teardown.
  bench.encoded.length = 0;
}

// Reads just the buffer's pointer and length, which gives the cost of the loop itself as a
// baseline for the other modes.
Result<void> snapshot_bench_noop(void* context) {
  TerminalSnapshotBench& bench = bench_of(context);
  for (uint32_t i = 0; i < bench.options.loops; ++i) {
    bench_sink(bench.encoded.data);
    bench_sink(bench.encoded.length);
  }
  return {};
}

Result<void> snapshot_bench_encode(void* context) {
  TerminalSnapshotBench& bench = bench_of(context);
  for (uint32_t i = 0; i < bench.options.loops; ++i) {
    Result<void> encoded = encode(bench);
    if (!encoded) {
      log_warn(kScope, "snapshot encoding failed err={}", encoded.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
    // Hands the result to the sink so that the work counts as used.
    bench_sink(bench.encoded.length);
  }
  return {};
}

Result<void> snapshot_bench_decode(void* context) {
  return decode_loops(bench_of(context), true, "snapshot decoding failed err=");
}

Result<void> snapshot_bench_decode_ready(void* context) {
  return decode_loops(bench_of(context), false, "snapshot READY decoding failed err=");
}

// Runs once, whatever the loop count. The scan comes first, so an unknown tag fails the step
// before anything is printed or written.
Result<void> snapshot_bench_report(void* context) {
  TerminalSnapshotBench& bench = bench_of(context);
  std::variant<SnapshotReport, uint16_t> scanned = snapshot_report_scan(bench.encoded.bytes());
  if (const uint16_t* tag = std::get_if<uint16_t>(&scanned)) {
    log_warn(kScope, "unknown record tag {}", *tag);
    return std::unexpected(Error::BenchmarkFailed);
  }
  write_all(STDERR_FILENO, snapshot_report_format(std::get<SnapshotReport>(scanned)));
  if (const std::optional<std::string_view>& path = bench.options.output.value) {
    if (Result<void> written = write_file(*path, bench.encoded.bytes()); !written) {
      log_warn(kScope, "failed to write snapshot to {} err={}", *path, written.error());
      return std::unexpected(Error::BenchmarkFailed);
    }
  }
  return {};
}

std::variant<SnapshotReport, uint16_t> snapshot_report_scan(std::span<const uint8_t> bytes) {
  SnapshotReport report;
  report.encoded = bytes.size();
  constexpr size_t kHeader = terminal::kSnapshotRecordHeaderBytes;
  // With less than one full record header after the file header, the report has its size and zeros
  // elsewhere.
  if (bytes.size() < terminal::kSnapshotFileHeaderBytes + kHeader) return report;
  uint64_t offset = terminal::kSnapshotFileHeaderBytes;
  // Hops from header to header without reading payloads. With 20 bytes and a header at 10
  // declaring 100, the record is counted, the offset becomes 120 and the loop ends. The offset has
  // 64 bits, so adding a 32-bit length does not wrap.
  while (offset + kHeader <= bytes.size()) {
    const uint16_t tag = read_u16(bytes.data() + offset);
    const uint32_t length = read_u32(bytes.data() + offset + 2);
    // Must come before the counters, because tag - 1 indexes arrays of ten.
    if (!terminal::snapshot_tag_known(tag)) return tag;
    report.records[tag - 1] += 1;
    report.payload[tag - 1] += length;
    report.total_records += 1;
    // Zero can stand for "none yet" since records start after the file header. Later history
    // records leave the first offset alone.
    if (tag == uint16_t(terminal::SnapshotTag::history) && report.history_start == 0)
      report.history_start = offset;
    // The offset just past the payload: a "ready" record at 10 with an empty payload gives 20.
    if (tag == uint16_t(terminal::SnapshotTag::ready)) report.ready_end = offset + kHeader + length;
    offset += kHeader + length;
  }
  return report;
}

std::string snapshot_report_format(const SnapshotReport& report) {
  fmt::memory_buffer out;
  // Prints a line for every known tag, even with no records. The last known tag must not exceed
  // the ten entries of the arrays.
  for (uint16_t tag = 1; tag <= terminal::kSnapshotLastKnownTag; ++tag) {
    fmt::format_to(std::back_inserter(out), "terminal-snapshot tag={} records={} payload={}\n",
                   terminal::snapshot_tag_name(tag), report.records[tag - 1], report.payload[tag - 1]);
  }
  // Framing is 10 bytes per record plus 10 for the file header, so 3 records give 40.
  fmt::format_to(std::back_inserter(out), "terminal-snapshot total records={} framing={} encoded={}\n",
                 report.total_records, 10 * report.total_records + 10, report.encoded);
  fmt::format_to(std::back_inserter(out), "terminal-snapshot ready_end={} history_start={}\n",
                 report.ready_end, report.history_start);
  return fmt::to_string(out);
}

}  // namespace plinket::bench
