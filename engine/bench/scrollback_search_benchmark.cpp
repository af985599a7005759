/*
 * Searches a filled terminal's primary screen for each prefix of a needle, from its first byte to
 * the whole. The setup resets and fills the terminal and can compress its history; a step then
 * starts a new search per prefix, so no search state carries over from one to the next. Both
 * working steps share one search routine, and the report step turns on its clocks and prints a
 * line per prefix. The first failing search ends the step.
 */
#include "engine/bench/scrollback_search_benchmark.h"

#include <algorithm>

#include "engine/base/log.h"
#include "engine/bench/bench_report.h"
#include "engine/bench/bench_stream.h"
#include "engine/bench/signpost.h"
#include "engine/terminal/page/page_compression.h"
#include "engine/terminal/search/screen_search.h"
#include "engine/terminal/terminal_full_reset.h"

namespace plinket::bench {

namespace {

ScrollbackSearchBench& bench_of(void* context) { return *static_cast<ScrollbackSearchBench*>(context); }

std::span<const uint8_t> needle_of(const ScrollbackSearchBench& bench) {
  // The result is a view and not a copy, so the needle's text must outlive it; the default is a
  // literal and does.
  const std::string_view needle = bench.options.needle.value.value_or("error");
  return {reinterpret_cast<const uint8_t*>(needle.data()), needle.size()};
}

// Runs the search to completion; the matches are counted before release.
Result<void> search_to_end(terminal::ScreenSearch& search, ScrollbackSearchRun& run, bool timed) {
  for (;;) {
    Result<void> stepped = terminal::screen_search_next(search);
    // Success means there is more to do. The search reports its end and its need for more history
    // as errors, so those two are sorted out below and the rest are failures.
    if (stepped) continue;
    if (stepped.error() == Error::SearchComplete) break;
    if (stepped.error() != Error::FeedRequired) return std::unexpected(Error::BenchmarkFailed);
    // The clock is read in timed runs only, so the typing step does not pay for it.
    const uint64_t before = timed ? signpost_uptime_ns() : 0;
    Result<void> fed = terminal::screen_search_feed(search);
    if (timed) {
      const uint64_t took = signpost_uptime_ns() - before;
      // Feeds of 300 and 500 ns leave feed_ns at 800, max_feed_ns at 500 and feeds at 2.
      run.feed_ns += took;
      run.max_feed_ns = std::max(run.max_feed_ns, took);
      ++run.feeds;
    }
    if (!fed) return std::unexpected(Error::BenchmarkFailed);
  }
  run.matches = terminal::screen_search_count(search);
  // Stays 0 in an untimed run, so a total can be derived only from a timed one.
  if (timed) run.end_ns = signpost_uptime_ns();
  return {};
}

}  // namespace

Benchmark scrollback_search_bench_benchmark(ScrollbackSearchBench& bench) {
  // Indexed by mode, so the order has to follow ScrollbackSearchMode: 1 is typing, 2 is report.
  static constexpr BenchmarkStep kSteps[] = {scrollback_search_bench_step_noop, scrollback_search_bench_step_typing,
                                             scrollback_search_bench_step_report};
  return {.context = &bench, .step = kSteps[bench.options.mode.value % 3], .setup = scrollback_search_bench_setup};
}

Result<void> scrollback_search_bench_setup(void* context) {
  ScrollbackSearchBench& bench = bench_of(context);
  terminal::terminal_full_reset(bench.terminal);
  if (Result<void> filled = bench_stream_data_file(bench.options.data.value, bench.terminal, bench.allocator);
      !filled) {
    log_warn(kScrollbackSearchBenchScope, "failed to prepare scrollback search benchmark err={}", filled.error());
    return std::unexpected(Error::BenchmarkFailed);
  }
  // Has to follow the fill, since the history to compress does not exist before it.
  if (bench.options.compress) {
    terminal::compress_scrollback_pages(bench.terminal.screens.primary->pages, terminal::CompressionMode::full);
  }
  return {};
}

Result<ScrollbackSearchRun> scrollback_search_bench_search(ScrollbackSearchBench& bench,
                                                           std::span<const uint8_t> needle, bool timed) {
  Result<terminal::ScreenSearch> search =
      terminal::screen_search_init(bench.allocator, *bench.terminal.screens.primary, needle);
  if (!search) return std::unexpected(Error::BenchmarkFailed);
  ScrollbackSearchRun run;
  Result<void> done = search_to_end(*search, run, timed);
  // Runs before the result is checked so that a failed search is released too; run already holds
  // the match count.
  terminal::screen_search_deinit(*search, true);
  if (!done) return std::unexpected(done.error());
  return run;
}

Result<void> scrollback_search_bench_step_noop(void*) { return {}; }

Result<void> scrollback_search_bench_step_typing(void* context) {
  ScrollbackSearchBench& bench = bench_of(context);
  const std::span<const uint8_t> needle = needle_of(bench);
  // Starts at 1 to leave out the empty prefix: "error" gives five searches, from "e" to "error",
  // and an empty needle gives none.
  for (size_t k = 1; k <= needle.size(); ++k) {
    if (Result<ScrollbackSearchRun> run = scrollback_search_bench_search(bench, needle.first(k), false); !run) {
      return std::unexpected(run.error());
    }
  }
  return {};
}

Result<void> scrollback_search_bench_step_report(void* context) {
  ScrollbackSearchBench& bench = bench_of(context);
  const std::span<const uint8_t> needle = needle_of(bench);
  for (size_t k = 1; k <= needle.size(); ++k) {
    // Taken before the search is created, so the total covers its start, feeds and counting;
    // end_ns is set before the release, which stays out.
    const uint64_t start = signpost_uptime_ns();
    Result<ScrollbackSearchRun> run = scrollback_search_bench_search(bench, needle.first(k), true);
    if (!run) return std::unexpected(run.error());
    const uint64_t total = run->end_ns - start;
    BenchReport report;
    bench_report_begin(report);
    bench_report_text(report, "scrollback-search needle=\"");
    // Passes the length k explicitly, because the prefix is not null-terminated at that point.
    bench_report_text(report, {reinterpret_cast<const char*>(needle.data()), k});
    bench_report_text(report, "\" matches=");
    bench_report_number(report, run->matches);
    bench_report_text(report, " total_us=");
    // Whole microseconds, rounded down: 1999 ns prints as 1.
    bench_report_number(report, total / 1000);
    bench_report_text(report, " feed_us=");
    bench_report_number(report, run->feed_ns / 1000);
    bench_report_text(report, " feeds=");
    bench_report_number(report, run->feeds);
    bench_report_text(report, " max_feed_us=");
    bench_report_number(report, run->max_feed_ns / 1000);
    bench_report_text(report, "\n");
    bench_report_end(report);
  }
  return {};
}

}  // namespace plinket::bench
