/*
 * Checks the screen-clone benchmark by running its setup, its placement helper and its steps on
 * small terminals. The fixture owns one bench at a time through bench_: make replaces it and
 * TearDown destroys the last one. Some tests call the setup directly and then look at the
 * terminal, while others hand the whole benchmark to bench_run, which runs setup and step.
 */
#include "engine/bench/screen_clone_benchmark.h"

#include <gtest/gtest.h>

#include "engine/bench/bench_test_util.h"
#include "engine/terminal/page/page_list.h"

namespace plinket::bench {
namespace {

class ScreenCloneBenchTest : public BenchTest {
 protected:
  void TearDown() override {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    BenchTest::TearDown();
  }
  // Destroys the previous bench before building the next, so a reference from an earlier call
  // dangles once this is called again.
  ScreenCloneBench& make(ScreenCloneMode mode, uint16_t rows = 8, uint16_t cols = 20) {
    if (bench_ != nullptr) terminal_bench_destroy(c_allocator(), bench_);
    ScreenCloneOptions options;
    options.mode.value = uint8_t(mode);
    options.terminal_rows = rows;
    options.terminal_cols = cols;
    options.loops = 0;
    bench_ = screen_clone_bench_create(c_allocator(), options).value();
    return *bench_;
  }
  ScreenCloneBench* bench_ = nullptr;
};

TEST_F(ScreenCloneBenchTest, SetUpFillsEveryRowAndTheScrollModesGetHistory) {
  ScreenCloneBench& plain = make(ScreenCloneMode::render);
  ASSERT_TRUE(screen_clone_bench_setup(&plain));
  EXPECT_EQ(plain.terminal.screens.primary->pages.total_rows, 8u);
  // 20 columns at 10 pixels each give 200.
  EXPECT_EQ(plain.terminal.width_px, 200u);
  ScreenCloneBench& scrolling = make(ScreenCloneMode::render_scroll_page);
  ASSERT_TRUE(screen_clone_bench_setup(&scrolling));
  // The scroll mode adds 4000 rows of history to the 8 on screen, where the render mode above has
  // the 8 alone.
  EXPECT_EQ(scrolling.terminal.screens.primary->pages.total_rows, 4008u);
}

TEST_F(ScreenCloneBenchTest, FixedPlacementsAreVisitedOnScreen) {
  ScreenCloneBench& bench = make(ScreenCloneMode::render_partial_kitty_fixed, 16, 40);
  ASSERT_TRUE(screen_clone_bench_setup(&bench));
  terminal::RenderState state;
  ASSERT_TRUE(terminal::render_state_update(state, bench.terminal.active->allocator, bench.terminal));
  // An EXPECT lets the test go on after a mismatch, so the state is still released below.
  EXPECT_EQ(screen_clone_bench_visit_placements(state), 8u);
  terminal::render_state_deinit(state, bench.terminal.active->allocator);
}

TEST_F(ScreenCloneBenchTest, FixedPlacementsNeedTheirRows) {
  ScreenCloneBench& bench = make(ScreenCloneMode::render_partial_kitty_fixed);
  ASSERT_TRUE(screen_clone_bench_setup(&bench));
  // This mode adds no history to the 8 screen rows, so a span of 9 is one row more than the page
  // list holds.
  Result<void> placed = screen_clone_bench_add_kitty_placements(bench, 9);
  ASSERT_FALSE(placed);
  EXPECT_EQ(placed.error(), Error::OutOfRows);
}

TEST_F(ScreenCloneBenchTest, RenderStepsRunTheirLoops) {
  // A loop is tens of thousands of updates or more; the costly ones run
  // their first update only.
  struct Case {
    ScreenCloneMode mode;
    uint32_t loops;
  };
  const Case cases[] = {
      {ScreenCloneMode::render, 1},           {ScreenCloneMode::render_output, 1},
      {ScreenCloneMode::render_scroll, 1},    {ScreenCloneMode::render_clean_overscan, 0},
      {ScreenCloneMode::render_partial, 0},   {ScreenCloneMode::render_partial_kitty_fixed, 0},
      {ScreenCloneMode::render_scroll_kitty_fixed, 0},
  };
  for (const Case& c : cases) {
    ScreenCloneBench& bench = make(c.mode, 4, 10);
    bench.options.loops = c.loops;
    // The mode's number tells which case failed.
    ASSERT_TRUE(bench_run(screen_clone_bench_benchmark(bench))) << int(c.mode);
  }
  EXPECT_TRUE(lines().empty());
}

// The default mode copies the viewport of the filled screen.
TEST_F(ScreenCloneBenchTest, CloneCopiesTheViewport) {
  ScreenCloneBench& bench = make(ScreenCloneMode::clone);
  ASSERT_TRUE(bench_run(screen_clone_bench_benchmark(bench)));
  EXPECT_TRUE(lines().empty());
}

}  // namespace
}  // namespace plinket::bench
