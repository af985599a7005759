/*
 * Drives the shared open, decode and close functions directly, without the benchmark runner, and
 * checks the codepoints handed on, the table widths, and the log lines left by a failed open or
 * read. Files come from the base fixture, which also captures the log.
 */
#include "engine/bench/codepoint_width_benchmark.h"

#include <gtest/gtest.h>

#include <vector>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class CodepointWidthBenchTest : public BenchTest {
 protected:
  // The codepoints the shared loop hands on for `bytes`.
  std::vector<uint32_t> decode(const std::string& bytes) {
    // Kept in a local because the source holds only a view of the path.
    const std::string path = data_file(bytes);
    BenchDataSource source{.path = path};
    EXPECT_TRUE(bench_data_file_open(&source));
    std::vector<uint32_t> out;
    // The loop copies its action, so the lambda captures `out` by reference; a captured copy would
    // leave this vector empty.
    EXPECT_TRUE(bench_data_file_decode(source, [&](uint32_t codepoint) { out.push_back(codepoint); }));
    bench_data_file_close(&source);
    EXPECT_FALSE(source.file.open);
    return out;
  }
};

TEST_F(CodepointWidthBenchTest, DecodesWithOneReplacementPerRejection) {
  struct Case {
    std::string bytes;
    std::vector<uint32_t> codepoints;
  };
  // In "\xE2\x28" the '(' breaks the sequence and is swallowed with it, giving one replacement. In
  // "\xC0\x80" the first byte is rejected alone and the stray continuation byte again, giving two.
  // "\xED\xA0\x80" fails at its second byte, then at its third. The cut-off sequence after 'x'
  // yields nothing.
  const Case cases[] = {
      {"", {}},
      {"a\xC3\xA9", {'a', 0xE9}},
      {"\xE2\x28", {0xFFFD}},
      {"\x80", {0xFFFD}},
      {"\xC0\x80", {0xFFFD, 0xFFFD}},
      {"\xED\xA0\x80", {0xFFFD, 0xFFFD}},
      {"x\xF0\x9F\x98", {'x'}},
      {std::string(4095, 'a') + "\xE6\xBC\xA2", {}},
  };
  for (const Case& c : cases) {
    std::vector<uint32_t> got = decode(c.bytes);
    // Only the 4098-byte case comes here, so its empty expected list is not used. The first
    // 4096-byte chunk ends just after 0xE6, so the decoder state must carry over to the next read:
    // 4095 letters and one U+6F22 make 4096 codepoints.
    if (c.bytes.size() > 4096) {
      ASSERT_EQ(got.size(), 4096u);
      EXPECT_EQ(got.back(), 0x6F22u);
    } else {
      EXPECT_EQ(got, c.codepoints) << c.bytes;
    }
  }
}

TEST_F(CodepointWidthBenchTest, TableWidths) {
  // 0x07 and 0xAD take the Latin-1 shortcut; the wide U+6F22 and the combining U+0301 go through
  // the table.
  EXPECT_EQ(codepoint_width_bench_table_width(0x07), 1);
  EXPECT_EQ(codepoint_width_bench_table_width(0xAD), 1);
  EXPECT_EQ(codepoint_width_bench_table_width(0x6F22), 2);
  EXPECT_EQ(codepoint_width_bench_table_width(0x0301), 0);
}

TEST_F(CodepointWidthBenchTest, MissingFileFailsTheSetUpUnderTheStreamScope) {
  const std::string path = missing_file();
  BenchDataSource source{.path = path};
  Result<void> opened = bench_data_file_open(&source);
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), Error::BenchmarkFailed);
  EXPECT_FALSE(source.file.open);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "terminal-stream-bench: error opening data file err=error.FileNotFound");
}

TEST_F(CodepointWidthBenchTest, ReadErrorFailsTheStep) {
  // A directory can be opened for reading but not read, so the failure appears in the decode loop
  // and not in the set-up.
  std::string folder = "/";
  BenchDataSource source{.path = folder};
  ASSERT_TRUE(bench_data_file_open(&source));
  Result<void> decoded = bench_data_file_decode(source, [](uint32_t) {});
  bench_data_file_close(&source);
  ASSERT_FALSE(decoded);
  EXPECT_EQ(decoded.error(), Error::BenchmarkFailed);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "terminal-stream-bench: error reading data file err=error.IsDir");
}

}  // namespace
}  // namespace plinket::bench
