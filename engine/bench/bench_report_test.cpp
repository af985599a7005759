/*
 * Checks the percentage text on rounding cases and one full report line as it reaches standard
 * error.
 */
#include "engine/bench/bench_report.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

TEST(BenchPercentText, TwoDigitsFromTheShortestForm) {
  struct Case {
    double value;
    std::string_view text;
  };
  // 99.995 and 9.999 carry into a new front digit, while 0.004999 drops a 4 and stays 0.00.
  const Case cases[] = {
      {0.0, "0.00"},       {100.0, "100.00"},  {12.345, "12.35"},   {12.344, "12.34"},
      {99.995, "100.00"},  {0.005, "0.01"},    {0.004999, "0.00"},  {1e-7, "0.00"},
      {9.999, "10.00"},    {2.5, "2.50"},      {33.333333333333336, "33.33"},
      {1e20, "100000000000000000000.00"},
  };
  for (const Case& c : cases) {
    char out[512];
    EXPECT_EQ(bench_percent_text(c.value, out), c.text) << c.value;
  }
}

TEST(BenchReport, WholeLinesOnStandardError) {
  // Set up before the report begins, so that the descriptor the report writes to already leads to
  // the file.
  StderrCapture capture;
  BenchReport report;
  bench_report_begin(report);
  bench_report_text(report, "name count=");
  // The largest uint64_t, so the longest number the digit buffer must hold.
  bench_report_number(report, 18446744073709551615u);
  bench_report_text(report, " ratio=");
  bench_report_percent(report, 50.0);
  bench_report_text(report, "%\n");
  bench_report_end(report);
  EXPECT_FALSE(report.failed);
  EXPECT_EQ(capture.text(), "name count=18446744073709551615 ratio=50.00%\n");
}

}  // namespace
}  // namespace plinket::bench
