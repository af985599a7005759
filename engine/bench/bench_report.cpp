/*
 * Formats numbers and percentages on the stack and sends them, like plain text, through
 * `bench_report_text`, so that a single failure flag stops the rest of the line. The lock taken in
 * begin is held until end, whatever fails in between.
 */
#include "engine/bench/bench_report.h"

#include <unistd.h>

#include <charconv>
#include <cstring>

#include "engine/base/fd_writer.h"
#include "engine/base/log.h"

namespace plinket::bench {

void bench_report_begin(BenchReport& report) {
  stderr_lock();
  report.writer = fd_writer(STDERR_FILENO, report.buffer);
  report.failed = false;
}

void bench_report_text(BenchReport& report, std::string_view text) {
  if (report.failed) return;
  report.failed = !byte_writer_write_text(report.writer, text);
}

void bench_report_number(BenchReport& report, uint64_t value) {
  // Enough for the largest uint64_t, which has 20 digits, so the conversion cannot fail.
  char digits[24];
  const std::to_chars_result end = std::to_chars(digits, digits + sizeof digits, value);
  bench_report_text(report, {digits, size_t(end.ptr - digits)});
}

void bench_report_percent(BenchReport& report, double value) {
  char text[512];
  bench_report_text(report, bench_percent_text(value, text));
}

void bench_report_end(BenchReport& report) {
  if (!report.failed) report.failed = !byte_writer_flush(report.writer);
  stderr_unlock();
}

std::string_view bench_percent_text(double value, std::span<char, 512> out) {
  // Room for a carry digit before the shortest form.
  char* const start = out.data() + 1;
  // The four bytes held back at the end take the point and three zeros that a whole number needs:
  // 100 becomes 100.000 before the cut.
  const std::to_chars_result shortest =
      std::to_chars(start, out.data() + out.size() - 4, value, std::chars_format::fixed);
  if (shortest.ec != std::errc{}) return "0.00";
  char* end = shortest.ptr;
  char* digits = start[0] == '-' ? start + 1 : start;
  char* point = static_cast<char*>(std::memchr(digits, '.', size_t(end - digits)));
  if (point == nullptr) {
    point = end;
    *end++ = '.';
  }
  while (end < point + 4) *end++ = '0';
  // Looks at the printed digit, not the stored double, so 0.005 gives 0.01.
  const bool round_up = point[3] >= '5';
  end = point + 3;
  if (round_up) {
    // Adds one from the last digit leftwards, stepping over the point: 99.995 is cut to 99.99, its
    // nines turn into 00.00, and a new front digit makes 100.00.
    char* at = end - 1;
    for (;; --at) {
      if (at == point) continue;
      if (at < digits || *at == '9') {
        if (at < digits) break;
        *at = '0';
        continue;
      }
      ++*at;
      break;
    }
    if (at < digits) {
      // Every digit carried: one more in front.
      std::memmove(digits + 1, digits, size_t(end - digits));
      *digits = '1';
      ++end;
    }
  }
  return {out.data() + 1, size_t(end - (out.data() + 1))};
}

}  // namespace plinket::bench
