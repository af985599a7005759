// "terminal-snapshot": the terminal snapshot format measured. The set-up
// plays a data file into a fresh terminal and encodes it once in memory;
// the steps encode the terminal again, decode the buffer (to "ready" or
// completely), or report how the snapshot is composed, record by record.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <variant>

#include "engine/base/allocator.h"
#include "engine/bench/bench_option_records.h"
#include "engine/bench/benchmark.h"
#include "engine/terminal/snapshot/snapshot_format.h"
#include "engine/terminal/terminal.h"

namespace plinket::bench {

inline constexpr std::string_view kTerminalSnapshotBenchScope = "terminal-snapshot-bench";

enum class SnapshotBenchMode : uint8_t { noop = 0, encode = 1, decode = 2, decode_ready = 3, report = 4 };

// Invariant: `terminal` is valid only while `terminal_present`.
struct TerminalSnapshotBench {
  Allocator allocator;
  TerminalSnapshotOptions options;  // the paths stay owned by the runner's record
  terminal::Terminal terminal;
  bool terminal_present = false;
  terminal::SnapshotMemorySink encoded;
};

Result<TerminalSnapshotBench*> terminal_snapshot_bench_create(const Allocator& allocator,
                                                              const TerminalSnapshotOptions& options);
void terminal_snapshot_bench_destroy(const Allocator& allocator, TerminalSnapshotBench* bench);
Benchmark terminal_snapshot_bench_benchmark(TerminalSnapshotBench& bench);

Result<void> snapshot_bench_setup(void* context);
void snapshot_bench_teardown(void* context);
Result<void> snapshot_bench_noop(void* context);
Result<void> snapshot_bench_encode(void* context);
Result<void> snapshot_bench_decode(void* context);
Result<void> snapshot_bench_decode_ready(void* context);
Result<void> snapshot_bench_report(void* context);

// What the report counts, by tag 1 to 10 at index tag - 1.
struct SnapshotReport {
  std::array<uint64_t, 10> records{};
  std::array<uint64_t, 10> payload{};
  uint64_t total_records = 0;
  uint64_t encoded = 0;
  uint64_t ready_end = 0;
  uint64_t history_start = 0;
};

// The headers from offset 10 on; an unknown tag is returned as the error.
std::variant<SnapshotReport, uint16_t> snapshot_report_scan(std::span<const uint8_t> bytes);
// The report's twelve lines, each ending in a line feed.
std::string snapshot_report_format(const SnapshotReport& report);

}  // namespace plinket::bench
