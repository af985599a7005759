/*
 * Fills a terminal of 10 columns and 3 rows from files and reads its rows back to see what
 * arrived. The fixture makes a new terminal for each test and, after releasing it, checks that its
 * allocator has no live bytes left.
 */
#include "engine/bench/bench_stream.h"

#include <gtest/gtest.h>

#include "engine/base/failing_allocator.h"
#include "engine/bench/bench_test_util.h"
#include "engine/terminal/terminal_probe_test_util.h"

namespace plinket::bench {
namespace {

class BenchStreamFillTest : public BenchTest {
 protected:
  void SetUp() override {
    BenchTest::SetUp();
    terminal_ = bench_terminal_create(allocator_.allocator(), 10, 3).value();
  }
  void TearDown() override {
    terminal::terminal_deinit(terminal_, allocator_.allocator());
    EXPECT_EQ(allocator_.live_bytes, 0u);
    BenchTest::TearDown();
  }
  Result<void> fill(std::optional<std::string> path, BenchFillOptions options = {}) {
    if (path) path_ = *path;
    return bench_stream_data_file(path ? std::optional<std::string_view>{path_} : std::nullopt, terminal_,
                                  allocator_.allocator(), options);
  }
  std::string row(size_t y) {
    const std::string text = terminal::probe_state(terminal_).rows[y];
    // Keeps what stands before the first bar; without a bar, find gives npos and the whole row is
    // returned.
    return text.substr(0, text.find('|'));
  }

  FailingAllocator allocator_;
  terminal::Terminal terminal_;
  std::string path_;
};

TEST_F(BenchStreamFillTest, WithoutAPathNothingIsTouched) {
  ASSERT_TRUE(fill(std::nullopt));
  EXPECT_EQ(row(0), "");
}

TEST_F(BenchStreamFillTest, CharactersCutAtABlockEdgeApplyWhole) {
  // The clear and home sequences take 7 bytes and the letters block - 8, so the arrow starts at
  // offset block - 1. The two sequences also wipe what the first pass left in the shared terminal.
  for (size_t block : {size_t(65536), size_t(4096)}) {
    // "\xE2\x86\x90" starts on the block's last byte; the query's reply
    // goes nowhere.
    const std::string data = "\x1b[2J\x1b[H" + std::string(block - 8, 'a') + "\xE2\x86\x90\x1b[6n";
    ASSERT_TRUE(fill(data_file(data), {.block_bytes = block}));
    EXPECT_TRUE(row(2).ends_with("a\xE2\x86\x90")) << block << " " << row(2);
  }
}

TEST_F(BenchStreamFillTest, ExactMultipleOfTheBlockIsFedCompletely) {
  // The x's and the line break fill two blocks of 65536, and z arrives alone in a third. 131070
  // letters end on a full row of 10, so z stands by itself on the last row.
  std::string bytes(65536 * 2 - 2, 'x');
  bytes += "\r\nz";
  ASSERT_TRUE(fill(data_file(bytes)));
  EXPECT_EQ(row(2), "z");
}

TEST_F(BenchStreamFillTest, OpenAndReadErrors) {
  Result<void> missing = fill(missing_file());
  ASSERT_FALSE(missing);
  EXPECT_EQ(missing.error(), Error::FileNotFound);
  // A folder opens but cannot be read.
  Result<void> unreadable = fill(std::string("/"));
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error(), Error::IsDir);
  // The same folder as above, but the option replaces the system's error.
  Result<void> read_failed = fill(std::string("/"), {.block_bytes = 4096, .read_failed = true});
  ASSERT_FALSE(read_failed);
  EXPECT_EQ(read_failed.error(), Error::ReadFailed);
}

}  // namespace
}  // namespace plinket::bench
