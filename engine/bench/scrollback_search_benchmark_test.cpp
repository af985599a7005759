#include "engine/bench/scrollback_search_benchmark.h"

#include <gtest/gtest.h>

#include <regex>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class ScrollbackSearchBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }
  Result<void> run(ScrollbackSearchMode mode, std::optional<std::string> data, std::string needle, bool compress) {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    ScrollbackSearchOptions options;
    options.terminal_cols = 20;
    options.terminal_rows = 3;
    options.mode.value = uint8_t(mode);
    options.compress = compress;
    needle_ = needle;
    options.needle.value = needle_;
    if (data) path_ = *data;
    if (data) options.data.value = path_;
    bench_ = scrollback_search_bench_create(c_allocator(), options).value();
    return bench_run(scrollback_search_bench_benchmark(*bench_));
  }
  // "error" on every line of a long history, and a line of a CJK word.
  std::string data() {
    std::string bytes;
    for (int i = 0; i < 12000; ++i) bytes += "an error here\r\n";
    return data_file(bytes + "\xE6\xBC\xA2\xE5\xAD\x97\r\n");
  }

  ScrollbackSearchBench* bench_ = nullptr;
  std::string path_;
  std::string needle_;
};

TEST_F(ScrollbackSearchBenchTest, ReportsEveryPrefixWithItsMatches) {
  const std::string path = data();
  for (bool compress : {false, true}) {
    StderrCapture capture;
    ASSERT_TRUE(run(ScrollbackSearchMode::report, path, "err", compress));
    const std::string text = capture.text();
    const std::regex line(
        "scrollback-search needle=\"(.*)\" matches=([0-9]+) total_us=[0-9]+ feed_us=[0-9]+ feeds=([0-9]+) "
        "max_feed_us=[0-9]+\n");
    std::vector<std::pair<std::string, std::string>> found;
    for (std::sregex_iterator it(text.begin(), text.end(), line), end; it != end; ++it) {
      found.emplace_back((*it)[1], (*it)[2]);
      EXPECT_NE((*it)[3], "0") << compress;
    }
    // "e" twice per line ("here"), then "er" twice, "err" once.
    EXPECT_EQ(found, (std::vector<std::pair<std::string, std::string>>{
                         {"e", "36000"}, {"er", "24000"}, {"err", "12000"}}))
        << compress << text;
  }
}

TEST_F(ScrollbackSearchBenchTest, PrefixesAreCutByBytes) {
  StderrCapture capture;
  ASSERT_TRUE(run(ScrollbackSearchMode::report, data(), "\xE6\xBC\xA2", false));
  const std::string text = capture.text();
  EXPECT_NE(text.find("needle=\"\xE6\" matches="), std::string::npos) << text;
  EXPECT_NE(text.find("needle=\"\xE6\xBC\xA2\" matches=1 "), std::string::npos) << text;
}

TEST_F(ScrollbackSearchBenchTest, TypingAndNoopPrintNothing) {
  StderrCapture capture;
  ASSERT_TRUE(run(ScrollbackSearchMode::typing, data(), "error", true));
  ASSERT_TRUE(run(ScrollbackSearchMode::noop, std::nullopt, "error", false));
  EXPECT_EQ(capture.text(), "");
}

TEST_F(ScrollbackSearchBenchTest, MissingDataFailsTheSetUp) {
  Result<void> result = run(ScrollbackSearchMode::typing, missing_file(), "x", false);
  ASSERT_FALSE(result);
  EXPECT_EQ(lines(), (std::vector<std::string>{"scrollback-search-bench: failed to prepare scrollback search "
                                               "benchmark err=error.FileNotFound"}));
}

}  // namespace
}  // namespace plinket::bench
