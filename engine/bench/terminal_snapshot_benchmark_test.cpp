/*
 * Tests the snapshot benchmark through complete runs and through its scan and format functions.
 * Complete runs go through bench_run, whose teardown empties the snapshot; tests that need the
 * bytes call set-up, step and teardown themselves. Hand-made byte arrays cover the scan's limits.
 * The bench gets its memory from a counting allocator, which must be back at zero after each test.
 */
#include "engine/bench/terminal_snapshot_benchmark.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class TerminalSnapshotBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    // The bench must go before the check below, as it still owns its record and buffer after a
    // teardown.
    if (bench_ != nullptr) terminal_snapshot_bench_destroy(allocator_.allocator(), bench_);
    EXPECT_EQ(allocator_.live_bytes, 0u);
    BenchTest::TearDown();
  }

  TerminalSnapshotOptions options(SnapshotBenchMode mode, std::optional<std::string> data = std::nullopt) {
    TerminalSnapshotOptions o;
    o.mode.value = uint8_t(mode);
    o.loops = 2;
    if (data) o.data.value = keep(*data);
    return o;
  }
  std::string_view keep(std::string text) {
    kept_.push_back(std::move(text));
    return kept_.back();
  }

  // Replaces the previous bench but keeps the new one after the run, so tests can look at the
  // state teardown left.
  Result<void> run(const TerminalSnapshotOptions& o) {
    if (bench_ != nullptr) terminal_snapshot_bench_destroy(allocator_.allocator(), bench_);
    bench_ = *terminal_snapshot_bench_create(allocator_.allocator(), o);
    return bench_run(terminal_snapshot_bench_benchmark(*bench_));
  }

  FailingAllocator allocator_;
  TerminalSnapshotBench* bench_ = nullptr;
  std::vector<std::string> kept_;
};

TEST_F(TerminalSnapshotBenchTest, EveryModeRunsOverAPlayedTerminal) {
  const std::string path = data_file("hello\r\n\x1b[31mred\x1b[0m\r\n");
  for (SnapshotBenchMode mode :
       {SnapshotBenchMode::noop, SnapshotBenchMode::encode, SnapshotBenchMode::decode,
        SnapshotBenchMode::decode_ready, SnapshotBenchMode::report}) {
    ASSERT_TRUE(run(options(mode, path))) << int(mode);
    EXPECT_FALSE(bench_->terminal_present);  // the teardown released it
    EXPECT_EQ(bench_->encoded.length, 0u);
  }
  // No mode logs anything on success; the report goes to standard error, not to the log.
  EXPECT_TRUE(lines().empty());
}

TEST_F(TerminalSnapshotBenchTest, ZeroLoopsDoNothingAndSucceed) {
  TerminalSnapshotOptions o = options(SnapshotBenchMode::decode);
  // Set-up and teardown still run, so this also covers a blank terminal without a data file.
  o.loops = 0;
  EXPECT_TRUE(run(o));
}

TEST_F(TerminalSnapshotBenchTest, ReportScansTheRecordsOfARealSnapshot) {
  // Driven by hand because the teardown in bench_run would set the encoded length to zero before
  // the scan.
  bench_ = *terminal_snapshot_bench_create(allocator_.allocator(), options(SnapshotBenchMode::report));
  ASSERT_TRUE(snapshot_bench_setup(bench_));
  std::variant<SnapshotReport, uint16_t> scanned = snapshot_report_scan(bench_->encoded.bytes());
  ASSERT_TRUE(std::holds_alternative<SnapshotReport>(scanned));
  const SnapshotReport& report = std::get<SnapshotReport>(scanned);
  // The index is the tag less one: terminal is tag 1, ready 5 and finish 6.
  EXPECT_EQ(report.records[0], 1u);  // terminal
  EXPECT_EQ(report.records[4], 1u);  // ready
  EXPECT_EQ(report.records[5], 1u);  // finish
  EXPECT_GT(report.ready_end, 10u);
  // A terminal without scrollback may have no history records, and history_start then stays 0.
  if (report.records[3] > 0) {
    EXPECT_GE(report.history_start, report.ready_end);  // history follows "ready"
  }
  EXPECT_EQ(report.encoded, bench_->encoded.length);
  // Starts with the file header's 10 bytes and adds 10 per record plus its payload. Matching the
  // full size proves that the records cover the snapshot without gaps or leftovers.
  uint64_t framed = 10;
  for (size_t i = 0; i < 10; ++i) framed += report.payload[i] + 10 * report.records[i];
  EXPECT_EQ(framed, report.encoded);
  snapshot_bench_teardown(bench_);
}

TEST_F(TerminalSnapshotBenchTest, ReportLinesOfATinySnapshot) {
  // One byte short of the 20 that a file header and a record header take, so no tag is read and
  // the zeros do not count as an unknown one. Framing still shows the file header's 10.
  std::variant<SnapshotReport, uint16_t> scanned = snapshot_report_scan(std::vector<uint8_t>(19, 0));
  const std::string text = snapshot_report_format(std::get<SnapshotReport>(scanned));
  EXPECT_EQ(text,
            "terminal-snapshot tag=terminal records=0 payload=0\n"
            "terminal-snapshot tag=screen records=0 payload=0\n"
            "terminal-snapshot tag=page records=0 payload=0\n"
            "terminal-snapshot tag=history records=0 payload=0\n"
            "terminal-snapshot tag=ready records=0 payload=0\n"
            "terminal-snapshot tag=finish records=0 payload=0\n"
            "terminal-snapshot tag=continuation records=0 payload=0\n"
            "terminal-snapshot tag=kitty_image_storage records=0 payload=0\n"
            "terminal-snapshot tag=kitty_image_payload records=0 payload=0\n"
            "terminal-snapshot tag=kitty_image_page_placements records=0 payload=0\n"
            "terminal-snapshot total records=0 framing=10 encoded=19\n"
            "terminal-snapshot ready_end=0 history_start=0\n");
}

TEST_F(TerminalSnapshotBenchTest, ReportCountsAHeaderWhosePayloadRunsPastTheEnd) {
  // The scan skips the file header without checking it, so zeros will do.
  std::vector<uint8_t> bytes(10, 0);
  const uint8_t header[10] = {4, 0, 100, 0, 0, 0, 0, 0, 0, 0};  // history, 100 bytes declared
  bytes.insert(bytes.end(), std::begin(header), std::end(header));
  std::variant<SnapshotReport, uint16_t> scanned = snapshot_report_scan(bytes);
  const SnapshotReport& report = std::get<SnapshotReport>(scanned);
  // The record counts with its declared length although no payload byte is present; the next
  // offset, 120, simply ends the scan.
  EXPECT_EQ(report.records[3], 1u);
  EXPECT_EQ(report.payload[3], 100u);
  EXPECT_EQ(report.history_start, 10u);
  // The low byte of the tag. 11 is one past the last known tag, and the scan returns it in place
  // of a report.
  bytes[10] = 11;
  scanned = snapshot_report_scan(bytes);
  ASSERT_TRUE(std::holds_alternative<uint16_t>(scanned));
  EXPECT_EQ(std::get<uint16_t>(scanned), 11);
}

TEST_F(TerminalSnapshotBenchTest, ReportWritesTheSnapshotToTheOutputFile) {
  const std::string out = data_file("");
  TerminalSnapshotOptions o = options(SnapshotBenchMode::report);
  o.output.value = keep(out);
  bench_ = *terminal_snapshot_bench_create(allocator_.allocator(), o);
  // Set-up and report are called directly so that the encoded length is still there to compare
  // with the file.
  ASSERT_TRUE(snapshot_bench_setup(bench_));
  ASSERT_TRUE(snapshot_bench_report(bench_));
  std::ifstream file(out, std::ios::binary);
  const std::string written{std::istreambuf_iterator<char>(file), std::istreambuf_iterator<char>()};
  ASSERT_EQ(written.size(), bench_->encoded.length);
  EXPECT_EQ(written.substr(0, 8), "PLINKSNP");
  snapshot_bench_teardown(bench_);

  // A directory cannot be opened for writing. The single log line also shows that the successful
  // report above logged nothing.
  o.output.value = keep("/");
  EXPECT_FALSE(run(o));
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "terminal-snapshot-bench: failed to write snapshot to / err=error.IsDir");
}

TEST_F(TerminalSnapshotBenchTest, PreparationFailures) {
  struct Case {
    std::string name;
    TerminalSnapshotOptions options;
    std::string line;
  };
  TerminalSnapshotOptions rows = options(SnapshotBenchMode::encode);
  rows.terminal_rows = 0;
  // The cases fail at successive stages: creating the terminal, opening the data file and loading
  // the image. In the last two a terminal already exists, so the allocator check after the test
  // also proves that it is released.
  const Case cases[] = {
      {"no rows", rows,
       "terminal-snapshot-bench: failed to prepare snapshot benchmark err=error.InvalidValue"},
      {"missing data", options(SnapshotBenchMode::encode, missing_file()),
       "terminal-snapshot-bench: failed to prepare snapshot benchmark err=error.FileNotFound"},
      {"missing image",
       [&] {
         TerminalSnapshotOptions o = options(SnapshotBenchMode::encode);
         o.kitty_images = 1;
         o.kitty_image.value = keep(missing_file());
         return o;
       }(),
       "terminal-snapshot-bench: failed to prepare snapshot benchmark err=error.FileNotFound"},
  };
  for (const Case& c : cases) {
    Result<void> result = run(c.options);
    ASSERT_FALSE(result) << c.name;
    EXPECT_EQ(result.error(), Error::BenchmarkFailed) << c.name;
    ASSERT_FALSE(lines().empty()) << c.name;
    // The log grows from case to case, so the newest line is the one to compare. The returned
    // error is the same for each case; the line tells them apart.
    EXPECT_EQ(lines().back(), c.line) << c.name;
  }
}

}  // namespace
}  // namespace plinket::bench
