/*
 * Runs one formatting pass over a terminal filled from a data file and exposes it to a benchmark
 * runner as setup, step and teardown callbacks sharing one heap-allocated context. Setup must come
 * first, because the format, report and roundtrip steps dereference the terminal that it stores in
 * the context. Those steps go through one helper, which rewinds the shared output writer, builds a
 * formatter record from the options and writes it out. Detailed errors are logged here, and the
 * runner sees BenchmarkFailed. Teardown drops the terminal but keeps the buffers, which are freed
 * on destroy.
 */
#include "engine/bench/terminal_formatter_benchmark.h"

#include "engine/base/log.h"
#include "engine/bench/bench_report.h"
#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"
#include "engine/terminal/containers/wyhash.h"
#include "engine/terminal/page/page_node.h"

namespace plinket::bench {

namespace {

// The context must be the pointer that terminal_formatter_bench_benchmark stored; the cast cannot
// check this.
TerminalFormatterBench& bench_of(void* context) { return *static_cast<TerminalFormatterBench*>(context); }

// Can be called repeatedly: reset() empties the optional, so a later call returns at the first
// line. Prepare, teardown and destroy all rely on this, since they may follow one another in
// different orders.
void release_terminal(TerminalFormatterBench& bench) {
  if (!bench.terminal) return;
  // The terminal needs the allocator to release its storage, so this has to run before reset()
  // discards the object.
  terminal::terminal_deinit(*bench.terminal, bench.allocator);
  bench.terminal.reset();
}

terminal::FormatterInitSettings settings_of(const TerminalFormatterOptions& options) {
  // The emit number is cast straight to the enum, so the option values must match the enum's
  // values. Formatter 1 selects the terminal formatter, and other values leave the flag false.
  return {.format = terminal::FormatterFormat(options.emit.value),
          .unwrap = options.unwrap,
          .terminal = options.formatter.value == 1};
}

Result<void> write_record(terminal::FormatterRecord& record, ByteWriter& writer) {
  if (auto* screen = std::get_if<terminal::ScreenFormatter>(&record)) {
    return terminal::formatter_format_screen(*screen, writer);
  }
  // Once the screen case is ruled out, std::get expects a TerminalFormatter and throws if the
  // variant holds something else.
  return terminal::formatter_format_terminal(std::get<terminal::TerminalFormatter>(record), writer);
}

// Writes the chosen region into the output; with a pin map, that pass's
// coordinates alone.
Result<void> format_into_output(TerminalFormatterBench& bench, bool with_pin_map) {
  // Rewinding happens before the formatter is made, so a region that yields no formatter leaves
  // empty text and still counts as success.
  bench.output.writer.end = 0;
  std::optional<terminal::FormatterRecord> record = terminal::formatter_init(
      settings_of(bench.options), *bench.terminal, terminal::FormatterRegion(bench.options.region.value));
  if (!record) return {};
  if (with_pin_map) {
    // Both lengths are zeroed because the formatter adds to the map; without this, a second pass
    // over 7 characters would leave 14 coordinates instead of 7.
    bench.pin_map.coordinates.length = 0;
    bench.pin_map.segments.length = 0;
    const terminal::FormatterPinMapRef ref{.allocator = bench.allocator, .map = &bench.pin_map};
    // The record is a local variant, so the reference is set on whichever formatter it holds, and
    // this must happen before write_record runs.
    std::visit([&](auto& formatter) { formatter.pin_map = ref; }, *record);
  }
  return write_record(*record, bench.output.writer);
}

Result<void> format_pass(TerminalFormatterBench& bench) {
  if (Result<void> written = format_into_output(bench, bench.options.pin_map); !written) {
    log_terminal_formatter_bench_format_error(written.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

}  // namespace

// The position in the name table is the enum value, so the table has to stay in enum order. The
// comparison is exact, including case.
std::optional<terminal::FormatterRegion> formatter_bench_region_from_name(std::string_view name) {
  for (size_t i = 0; i < kTerminalFormatterRegions.size(); ++i) {
    if (kTerminalFormatterRegions[i] == name) return terminal::FormatterRegion(i);
  }
  return std::nullopt;
}

Result<TerminalFormatterBench*> terminal_formatter_bench_create(const Allocator& allocator,
                                                                const TerminalFormatterOptions& options) {
  // The allocator appears twice: once to obtain the memory, and once as the constructor argument,
  // which the context keeps for its own buffers.
  auto* bench = allocator.create<TerminalFormatterBench>(allocator);
  if (bench == nullptr) return std::unexpected(Error::OutOfMemory);
  bench->options = options;
  return bench;
}

void terminal_formatter_bench_destroy(const Allocator& allocator, TerminalFormatterBench* bench) {
  // The contents go first, since they are reached through the context that the last line gives
  // back.
  release_terminal(*bench);
  byte_writer_growing_free(bench->output);
  terminal::formatter_pin_map_deinit(bench->pin_map, bench->allocator);
  allocator.destroy(bench);
}

Benchmark terminal_formatter_bench_benchmark(TerminalFormatterBench& bench) {
  // Ordered as TerminalFormatterMode is numbered. The modulo keeps an out-of-range mode inside the
  // table: 5 picks the format step.
  static constexpr BenchmarkStep kSteps[] = {terminal_formatter_bench_step_noop, terminal_formatter_bench_step_format,
                                             terminal_formatter_bench_step_report,
                                             terminal_formatter_bench_step_roundtrip};
  return {.context = &bench,
          .step = kSteps[bench.options.mode.value % 4],
          .setup = terminal_formatter_bench_setup,
          .teardown = terminal_formatter_bench_teardown};
}

Result<void> terminal_formatter_bench_setup(void* context) {
  if (Result<void> prepared = terminal_formatter_bench_prepare(bench_of(context)); !prepared) {
    log_warn(kTerminalFormatterBenchScope, "failed to prepare formatter benchmark err={}", prepared.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

Result<void> terminal_formatter_bench_prepare(TerminalFormatterBench& bench) {
  // Frees the terminal of an earlier setup that had no teardown, so repeated setups do not pile up
  // terminals.
  release_terminal(bench);
  Result<terminal::Terminal> made =
      bench_terminal_create(bench.allocator, bench.options.terminal_cols, bench.options.terminal_rows);
  if (!made) return std::unexpected(made.error());
  // Stored before the data is replayed, so if the replay fails the half-filled terminal still
  // belongs to the context and is freed by the next release.
  bench.terminal = std::move(*made);
  return bench_stream_data_file(bench.options.data.value, *bench.terminal, bench.allocator,
                                {.block_bytes = 4096, .read_failed = true});
}

Result<void> terminal_formatter_bench_step_noop(void* context) {
  TerminalFormatterBench& bench = bench_of(context);
  // Touches the writer's state without formatting, which gives the cost of the loop itself as a
  // baseline.
  for (uint32_t i = 0; i < bench.options.loops; ++i) {
    bench_sink(bench.output.writer.buffer);
    bench_sink(bench.output.writer.end);
  }
  return {};
}

Result<void> terminal_formatter_bench_step_format(void* context) {
  TerminalFormatterBench& bench = bench_of(context);
  for (uint32_t i = 0; i < bench.options.loops; ++i) {
    // A failed pass ends the loop at once. After success the output holds the last pass only,
    // since each one starts from a rewound writer.
    if (Result<void> passed = format_pass(bench); !passed) return passed;
    bench_sink(bench.output.writer.end);
  }
  return {};
}

// The pass, then what it wrote: one line on standard error with the
// output's length and hash and the pin map's size and hash.
Result<void> terminal_formatter_bench_step_report(void* context) {
  TerminalFormatterBench& bench = bench_of(context);
  // A single pass, whatever the loop count says.
  if (Result<void> passed = format_pass(bench); !passed) return passed;
  // Pages held compressed are restored, as a reader of the output would.
  for (terminal::PageNode* node = bench.terminal->active->pages.first; node != nullptr; node = node->next) {
    if (node->compressed) bench_sink(terminal::page_node_page(*node));
  }
  const std::string_view text = terminal_formatter_bench_output(bench);
  const uint64_t text_hash = terminal::wyhash(text.data(), text.size());
  terminal::Wyhash pins;
  const terminal::CellCoordinateList& coordinates = bench.pin_map.coordinates;
  for (size_t i = 0; i < coordinates.length; ++i) {
    const uint16_t x = coordinates.items[i].x;
    const uint16_t y = uint16_t(coordinates.items[i].y);
    // Bytes are laid out low first by hand, so the hash does not depend on the host's byte order.
    // For example, x = 300 becomes 44, 1.
    const uint8_t bytes[4] = {uint8_t(x), uint8_t(x >> 8), uint8_t(y), uint8_t(y >> 8)};
    terminal::wyhash_update(pins, bytes, sizeof bytes);
  }
  BenchReport report;
  bench_report_begin(report);
  bench_report_text(report, "terminal-formatter bytes=");
  bench_report_number(report, text.size());
  bench_report_text(report, " hash=");
  bench_report_number(report, text_hash);
  bench_report_text(report, " pins=");
  bench_report_number(report, coordinates.length);
  bench_report_text(report, " pin_hash=");
  bench_report_number(report, terminal::wyhash_final(pins));
  bench_report_text(report, "\n");
  bench_report_end(report);
  return {};
}

Result<void> terminal_formatter_bench_step_roundtrip(void* context) {
  if (Result<void> same = terminal_formatter_bench_roundtrip(bench_of(context)); !same) {
    log_warn(kTerminalFormatterBenchScope, "roundtrip failed err={}", same.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  return {};
}

Result<void> terminal_formatter_bench_roundtrip(TerminalFormatterBench& bench) {
  // Formats without the pin map, even when the options ask for one, as only the text is compared.
  if (Result<void> first = format_into_output(bench, false); !first) return first;
  // This is a view into bench.output, so nothing may write there until the comparison is done; the
  // second pass therefore gets its own writer.
  const std::string_view first_text = byte_writer_growing_text(bench.output);
  Result<terminal::Terminal> second =
      bench_terminal_create(bench.allocator, bench.options.terminal_cols, bench.options.terminal_rows);
  if (!second) return std::unexpected(second.error());
  terminal::TerminalStream stream;
  bench_stream_init(stream, *second, bench.allocator);
  terminal::stream_next_slice(stream, first_text);
  terminal::stream_terminal_deinit(stream);
  ByteWriterGrowing again(bench.allocator);
  std::optional<terminal::FormatterRecord> record =
      terminal::formatter_init(settings_of(bench.options), *second, terminal::FormatterRegion::screen);
  Result<void> written = record ? write_record(*record, again.writer) : Result<void>{};
  // Compared before `again` is freed, because its text is a view into that storage.
  const bool same = written && byte_writer_growing_text(again) == first_text;
  byte_writer_growing_free(again);
  terminal::terminal_deinit(*second, bench.allocator);
  // Both cleanups have run by now, so these returns leak nothing. A write error is reported ahead
  // of a mismatch, which it would otherwise look like.
  if (!written) return written;
  if (!same) return std::unexpected(Error::RoundtripMismatch);
  return {};
}

void terminal_formatter_bench_teardown(void* context) {
  TerminalFormatterBench& bench = bench_of(context);
  release_terminal(bench);
  // Only the lengths are cleared, so the storage can serve the next run.
  bench.output.writer.end = 0;
  bench.pin_map.coordinates.length = 0;
  bench.pin_map.segments.length = 0;
}

void log_terminal_formatter_bench_format_error(Error error) {
  log_warn(kTerminalFormatterBenchScope, "formatting failed err={}", error);
}

}  // namespace plinket::bench
