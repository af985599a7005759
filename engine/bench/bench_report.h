// Report lines of the benchmarks' report modes: whole lines on standard
// error, written under the log's standard-error lock through a small buffer
// flushed at the end of the line, so no log line cuts into one. A failing
// write ends the line; the rest of it is dropped.
#pragma once

#include <cstdint>
#include <span>
#include <string_view>

#include "engine/base/byte_writer.h"

namespace plinket::bench {

struct BenchReport {
  ByteWriter writer;
  uint8_t buffer[64];
  bool failed = false;
};

// Takes the lock; every begin has its end.
void bench_report_begin(BenchReport& report);
void bench_report_text(BenchReport& report, std::string_view text);
// Plain decimal, no leading zeros.
void bench_report_number(BenchReport& report, uint64_t value);
// Two digits after the point (bench_percent_text).
void bench_report_percent(BenchReport& report, double value);
// Flushes and releases the lock.
void bench_report_end(BenchReport& report);

// The shortest decimal form that reads back as `value`, cut after the
// second fraction digit and rounded up when the first dropped digit is 5 or
// more: 12.345 is "12.35", 0 is "0.00". Written into `out`.
std::string_view bench_percent_text(double value, std::span<char, 512> out);

}  // namespace plinket::bench
