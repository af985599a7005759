/*
 * Runs the page compression benchmark over small data files and checks its report text, ring of
 * stored copies, decompression buffers, logged failures and memory use. Most cases get their bench
 * from the fixture, then either let bench_run drive it whole or call setup, a step and teardown by
 * hand to look at the buffers in between. Options changed on the bench after creation still count,
 * because the set-up reads them from there.
 */
#include "engine/bench/page_compression_benchmark.h"

#include <gtest/gtest.h>

#include <random>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class PageCompressionBenchTest : public BenchContextTest<PageCompressionBench, page_compression_bench_destroy> {
 protected:
  // Releases the bench of an earlier call first, so a reference returned before is dead after the
  // next call. A page size of 0 gets through creation; the run rejects it.
  PageCompressionBench& make(PageCompressionMode mode, std::optional<std::string> data, uint64_t page_size = 400) {
    release();
    PageCompressionOptions options;
    options.mode.value = uint8_t(mode);
    options.page_size = page_size;
    if (data) path_ = *data;
    if (data) options.data.value = path_;
    bench_ = page_compression_bench_create(allocator_.allocator(), options).value();
    return *bench_;
  }
  static std::string noise(size_t n) {
    // The fixed seed gives the same bytes in each run, which keeps the expected sizes below
    // stable.
    std::mt19937 random(7);
    std::string bytes(n, '\0');
    for (char& c : bytes) c = char(random());
    return bytes;
  }

  // Backs the path that the options borrow; a string local to make would be gone before the set-up
  // opens the file.
  std::string path_;
};

// 1000 bytes in pages of 400 give chunks of 400, 400 and 200. The bound follows the largest chunk:
// 400 + 400 / 255 + 16 = 417.
TEST_F(PageCompressionBenchTest, ReportNumbersTheChunks) {
  make(PageCompressionMode::report, data_file(std::string(1000, '\0')));
  StderrCapture capture;
  ASSERT_TRUE(bench_run(page_compression_bench_benchmark(*bench_)));
  const std::string text = capture.text();
  EXPECT_TRUE(text.starts_with("page-compression page=0 raw=400 encoded=")) << text;
  EXPECT_NE(text.find("\npage-compression page=2 raw=200 encoded="), std::string::npos) << text;
  EXPECT_NE(text.find("\npage-compression total pages=3 raw=1000 encoded="), std::string::npos) << text;
  EXPECT_TRUE(text.ends_with("% workspace=16384 output_bound=417\n")) << text;
}

TEST_F(PageCompressionBenchTest, ReportShowsNoiseAboveAHundredPercentAndNothingWithoutData) {
  make(PageCompressionMode::report, data_file(noise(300)), 409600);
  StderrCapture noisy;
  ASSERT_TRUE(bench_run(page_compression_bench_benchmark(*bench_)));
  const std::string text = noisy.text();
  // Matches encoded sizes of 300 to 309. Without a match LZ4 writes a token, two more length bytes
  // and the 300 literals, 303 in all.
  EXPECT_NE(text.find("page=0 raw=300 encoded=30"), std::string::npos) << text;
  // The bound comes from the 300 bytes present, 300 + 1 + 16, and not from the page size of
  // 409600.
  EXPECT_NE(text.find("output_bound=317\n"), std::string::npos) << text;
  make(PageCompressionMode::report, std::nullopt);
  StderrCapture none;
  ASSERT_TRUE(bench_run(page_compression_bench_benchmark(*bench_)));
  EXPECT_EQ(none.text(), "");
}

TEST_F(PageCompressionBenchTest, StoreKeepsOnlyCopiesThatPayWithinTheRing) {
  // Three zero chunks, one of noise, a 34-byte zero tail.
  const std::string data = std::string(1200, '\0') + noise(400) + std::string(34, '\0');
  PageCompressionBench& bench = make(PageCompressionMode::store, data_file(data));
  bench.options.retained_pages = 2;
  ASSERT_TRUE(page_compression_bench_setup(&bench));
  ASSERT_TRUE(page_compression_bench_step_store(&bench));
  EXPECT_EQ(page_compression_bench_stored(bench), 2u);
  EXPECT_EQ(bench.next_slot, 1u);  // three stored: the ring went round once
  page_compression_bench_teardown(&bench);
  EXPECT_TRUE(bench.slots.empty());
}

TEST_F(PageCompressionBenchTest, DecompressSetUpProvesTheRoundTrip) {
  // The chunks are 400 bytes of noise, 100 of noise with 300 letters, and 400 letters, so both
  // poor and good compression go through the round trip.
  PageCompressionBench& bench = make(PageCompressionMode::decompress, data_file(noise(500) + std::string(700, 'a')));
  ASSERT_TRUE(page_compression_bench_setup(&bench));
  EXPECT_EQ(bench.compressed_count, 3u);
  EXPECT_EQ(bench.scratch.size(), 400u);
  ASSERT_TRUE(page_compression_bench_step_decompress(&bench));
}

TEST_F(PageCompressionBenchTest, SetUpFailuresAreLoggedAndReleaseEverything) {
  struct Case {
    PageCompressionMode mode;
    uint32_t loops;
    uint64_t page_size;
    uint64_t retained;
    bool missing;
    std::string_view name;
  };
  // The last case has a retained count of 0 as well, yet in compress mode the missing file is what
  // gets reported.
  const Case cases[] = {
      {PageCompressionMode::noop, 0, 400, 25, false, "InvalidLoops"},
      {PageCompressionMode::compress, 1, 0, 25, false, "InvalidPageSize"},
      {PageCompressionMode::store, 1, 400, 0, false, "InvalidRetainedPages"},
      {PageCompressionMode::compress, 1, 400, 0, true, "FileNotFound"},
  };
  const std::string data = data_file("some bytes");
  for (const Case& c : cases) {
    PageCompressionBench& bench = make(c.mode, c.missing ? missing_file() : data, c.page_size);
    bench.options.loops = c.loops;
    bench.options.retained_pages = c.retained;
    Result<void> result = bench_run(page_compression_bench_benchmark(bench));
    ASSERT_FALSE(result);
    // The caller sees the same general error for each cause; the specific one appears only in the
    // log line.
    EXPECT_EQ(result.error(), Error::BenchmarkFailed);
    ASSERT_FALSE(lines().empty());
    EXPECT_EQ(lines().back(),
              "page-compression-bench: failed to prepare page compression benchmark err=error." + std::string(c.name));
    EXPECT_TRUE(bench.data.empty());
  }
}

// Moves the failing allocation from index 0 to 11, with a fresh allocator each time so that the
// count starts over. Creation may fail, the run may fail or both may succeed; whichever happens,
// no byte may stay allocated.
TEST_F(PageCompressionBenchTest, OutOfMemoryAnywhereLeavesNothing) {
  const std::string path = data_file(std::string(1000, 'x'));
  for (size_t fail = 0; fail < 12; ++fail) {
    for (PageCompressionMode mode : {PageCompressionMode::decompress, PageCompressionMode::store}) {
      FailingAllocator allocator;
      allocator.fail_index = fail;
      PageCompressionOptions options;
      options.mode.value = uint8_t(mode);
      options.page_size = 300;
      options.data.value = path;
      Result<PageCompressionBench*> bench = page_compression_bench_create(allocator.allocator(), options);
      if (bench) {
        (void)bench_run(page_compression_bench_benchmark(**bench));
        page_compression_bench_destroy(allocator.allocator(), *bench);
      }
      EXPECT_EQ(allocator.live_bytes, 0u) << fail;
    }
  }
}

}  // namespace
}  // namespace plinket::bench
