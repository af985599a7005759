// "scrollback-search": the incremental screen search run to completion once
// for every prefix of a needle over a filled terminal's primary screen, as a
// search repeats while its needle is typed; the report mode times each.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/bench/benchmark.h"
#include "engine/bench/terminal_bench_contexts.h"

namespace plinket::bench {

inline constexpr std::string_view kScrollbackSearchBenchScope = "scrollback-search-bench";

enum class ScrollbackSearchMode : uint8_t { noop = 0, typing = 1, report = 2 };

Benchmark scrollback_search_bench_benchmark(ScrollbackSearchBench& bench);

Result<void> scrollback_search_bench_setup(void* context);
Result<void> scrollback_search_bench_step_noop(void* context);
Result<void> scrollback_search_bench_step_typing(void* context);
Result<void> scrollback_search_bench_step_report(void* context);

// What one search of a prefix found and how long its history feeds took.
struct ScrollbackSearchRun {
  uint64_t matches = 0;
  uint64_t feed_ns = 0;
  uint64_t feeds = 0;
  uint64_t max_feed_ns = 0;
  uint64_t end_ns = 0;  // when the matches were counted, before the release
};

// One complete search of `needle`; with `timed` every feed is clocked.
// BenchmarkFailed when the search cannot start, feed or grow.
Result<ScrollbackSearchRun> scrollback_search_bench_search(ScrollbackSearchBench& bench,
                                                           std::span<const uint8_t> needle, bool timed);

}  // namespace plinket::bench
