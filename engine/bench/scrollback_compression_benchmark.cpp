/*
 * Fills a terminal from a data file, then compresses, restores or measures the history of its
 * primary screen. The benchmark entry picks one step by mode, and the setup resets and fills the
 * terminal before that step runs. Setup and steps pass their results on through the page list,
 * whose nodes record whether they are compressed. Restoring therefore relies on the setup having
 * compressed the history first.
 */
#include "engine/bench/scrollback_compression_benchmark.h"

#include "engine/base/log.h"
#include "engine/bench/bench_report.h"
#include "engine/bench/bench_sink.h"
#include "engine/bench/bench_stream.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/page/page_list.h"
#include "engine/terminal/page/page_node.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::bench {

namespace {

ScrollbackCompressionBench& bench_of(void* context) { return *static_cast<ScrollbackCompressionBench*>(context); }

// Takes the primary screen and not the active one, because the data may leave the alternate screen
// on.
terminal::PageList& primary_pages(void* context) { return bench_of(context).terminal.screens.primary->pages; }

}  // namespace

Benchmark scrollback_compression_bench_benchmark(ScrollbackCompressionBench& bench) {
  // The mode is the index, so the order has to match the values of ScrollbackCompressionMode: 3
  // picks the restore step.
  static constexpr BenchmarkStep kSteps[] = {
      scrollback_compression_bench_step_noop, scrollback_compression_bench_step_compress,
      scrollback_compression_bench_step_incremental, scrollback_compression_bench_step_restore,
      scrollback_compression_bench_step_report};
  return {.context = &bench, .step = kSteps[bench.options.mode.value % 5], .setup = scrollback_compression_bench_setup};
}

Result<void> scrollback_compression_bench_setup(void* context) {
  ScrollbackCompressionBench& bench = bench_of(context);
  terminal::terminal_full_reset(bench.terminal);
  if (Result<void> filled = bench_stream_data_file(bench.options.data.value, bench.terminal, bench.allocator);
      !filled) {
    log_warn(kScrollbackCompressionBenchScope, "failed to prepare scrollback compression benchmark err={}",
             filled.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  // Compressing here keeps that work out of the restore step, which needs compressed pages to
  // start from.
  if (ScrollbackCompressionMode(bench.options.mode.value) == ScrollbackCompressionMode::restore) {
    terminal::compress_scrollback_pages(primary_pages(context), terminal::CompressionMode::full);
  }
  return {};
}

Result<void> scrollback_compression_bench_step_noop(void*) { return {}; }

Result<void> scrollback_compression_bench_step_compress(void* context) {
  terminal::compress_scrollback_pages(primary_pages(context), terminal::CompressionMode::full);
  return {};
}

Result<void> scrollback_compression_bench_step_incremental(void* context) {
  terminal::PageList& list = primary_pages(context);
  // The work is in the condition: each call is one timer step, and the loop ends at the first
  // result other than more.
  while (terminal::compression_timer_step(list) == terminal::CompressionStep::more) {
  }
  return {};
}

Result<void> scrollback_compression_bench_step_restore(void* context) {
  terminal::PageList& list = primary_pages(context);
  const terminal::PageNode* active = terminal::page_list_get_top_left(list, terminal::PointTag::active).node;
  // Stops before the page that holds the top of the active area; when that is the first page,
  // nothing is restored.
  for (terminal::PageNode* node = list.first; node != nullptr && node != active; node = node->next) {
    // page_node_page restores a compressed page as it hands it out, so asking for the page is the
    // work itself.
    if (node->compressed) bench_sink(terminal::page_node_page(*node).memory.data());
  }
  return {};
}

ScrollbackCompressionFigures scrollback_compression_figures(const terminal::PageList& list) {
  ScrollbackCompressionFigures figures;
  for (const terminal::PageNode* node = list.first; node != nullptr; node = node->next) {
    if (!node->compressed) continue;
    ++figures.pages;
    // Reads the page field directly, as page_node_page would restore the page being counted.
    figures.raw += node->page.memory.size();
    figures.encoded += node->compressed_data.length;
  }
  return figures;
}

Result<void> scrollback_compression_bench_step_report(void* context) {
  terminal::PageList& list = primary_pages(context);
  terminal::compress_scrollback_pages(list, terminal::CompressionMode::full);
  const ScrollbackCompressionFigures figures = scrollback_compression_figures(list);
  // 1000 raw and 50 encoded bytes give 5.0; with nothing compressed raw is 0 and the division is
  // skipped.
  const double ratio = figures.raw != 0 ? double(figures.encoded) * 100.0 / double(figures.raw) : 0.0;
  // The values are unsigned: with raw 100 and encoded 120 the subtraction would wrap, so the
  // savings become 0.
  const uint64_t savings = figures.encoded > figures.raw ? 0 : figures.raw - figures.encoded;
  BenchReport report;
  bench_report_begin(report);
  bench_report_text(report, "scrollback-compression compressed=");
  bench_report_number(report, figures.pages);
  bench_report_text(report, " raw=");
  bench_report_number(report, figures.raw);
  bench_report_text(report, " encoded=");
  bench_report_number(report, figures.encoded);
  bench_report_text(report, " ratio=");
  bench_report_percent(report, ratio);
  bench_report_text(report, "% savings=");
  bench_report_number(report, savings);
  bench_report_text(report, "\n");
  bench_report_end(report);
  return {};
}

}  // namespace plinket::bench
