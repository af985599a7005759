#include "engine/bench/shaper_rows_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"

namespace plinket::bench {
namespace {

class ShaperRowsBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) shaper_rows_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }

  Result<void> run(ShaperRowsMode mode, std::optional<std::string> data, uint32_t iterations = 2) {
    ShaperRowsOptions options;
    options.terminal_rows = 4;
    options.terminal_cols = 20;
    options.iterations = iterations;
    options.mode.value = uint8_t(mode);
    if (data) {
      path_ = *data;
      options.data.value = path_;
    }
    Result<ShaperRowsBench*> made = shaper_rows_bench_create(c_allocator(), options);
    if (!made) return std::unexpected(made.error());
    bench_ = *made;
    return bench_run(shaper_rows_bench_benchmark(*bench_));
  }

  ShaperRowsBench* bench_ = nullptr;
  std::string path_;
};

TEST_F(ShaperRowsBenchTest, BothModesWalkTheRowsEveryIteration) {
  for (ShaperRowsMode mode : {ShaperRowsMode::runs, ShaperRowsMode::shape}) {
    if (bench_ != nullptr) shaper_rows_bench_destroy(c_allocator(), bench_);
    bench_ = nullptr;
    ASSERT_TRUE(run(mode, data_file("hello\r\n\x1b[1mbold\x1b[0m world"), 3)) << int(mode);
    EXPECT_EQ(bench_->render_state.rows, 4);
    // "hello" is one run, the bold word one of its own before " world": three a pass.
    EXPECT_EQ(bench_->runs, 9u) << int(mode);
  }
  EXPECT_TRUE(lines().empty());
}

TEST_F(ShaperRowsBenchTest, NoIterationsNoDataAndEmptyData) {
  ASSERT_TRUE(run(ShaperRowsMode::shape, data_file("text"), 0));
  EXPECT_EQ(bench_->runs, 0u);
  shaper_rows_bench_destroy(c_allocator(), bench_);
  ASSERT_TRUE(run(ShaperRowsMode::shape, std::nullopt));
  EXPECT_EQ(bench_->render_state.rows, 0);
  EXPECT_EQ(bench_->runs, 0u);
  shaper_rows_bench_destroy(c_allocator(), bench_);
  ASSERT_TRUE(run(ShaperRowsMode::runs, data_file("")));
  EXPECT_EQ(bench_->runs, 0u);
}

TEST_F(ShaperRowsBenchTest, CreationAndSetUpFailures) {
  ShaperRowsOptions options;
  options.terminal_cols = 0;
  Result<ShaperRowsBench*> made = shaper_rows_bench_create(c_allocator(), options);
  ASSERT_FALSE(made);
  EXPECT_EQ(made.error(), Error::InvalidValue);
  Result<void> result = run(ShaperRowsMode::runs, missing_file());
  ASSERT_FALSE(result);
  EXPECT_EQ(result.error(), Error::BenchmarkFailed);
  ASSERT_EQ(lines().size(), 1u);
  EXPECT_EQ(lines()[0], "shaper-rows-bench: error opening data file err=error.FileNotFound");
}

TEST(ShaperRowsTrim, DropsTrailingSpacerHeadAndCellsWithoutText) {
  using terminal::Cell;
  using terminal::Wide;
  const Cell a = terminal::cell_codepoint('a');
  const Cell blank{};
  const Cell bg = terminal::cell_bg_palette(3);
  const Cell wide{.content = 0x4E00, .wide = Wide::wide};
  const Cell tail{.wide = Wide::spacer_tail};
  const Cell head{.wide = Wide::spacer_head};
  struct Case {
    std::vector<Cell> cells;
    size_t end;
  };
  const Case cases[] = {
      {{}, 0},
      {{a, blank, blank}, 1},
      {{bg, bg}, 0},
      {{a, head}, 1},
      {{a, blank, head}, 1},
      {{a, wide, tail}, 3},
      {{a, wide, tail, blank}, 3},
  };
  for (const Case& c : cases) EXPECT_EQ(shaper_rows_trimmed_end(c.cells), c.end) << c.cells.size();
}

}  // namespace
}  // namespace plinket::bench
