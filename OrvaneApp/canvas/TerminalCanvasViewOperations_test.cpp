/*
 * Drives the canvas's column and split operations on a fixture and checks the resulting layout,
 * pinning, sizes and focus. Each test builds a fresh CanvasFixture, so no state carries over. A
 * Layout lists the columns from left to right, each with its pane names from top to bottom. The
 * fixture's host stands for the application: tests set which terminal has the focus there and read
 * back what the canvas focused or selected. The fixture also counts change notifications, which
 * shows whether a refused operation stayed silent.
 */
#include <gtest/gtest.h>

#include <tuple>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"

namespace orvane {
namespace {

using canvas_test::CanvasFixture;
using canvas_test::FakeTerminal;
using Layout = std::vector<std::vector<std::string>>;

TEST(TerminalCanvasViewOperations, NewColumnsJoinThePinnedRunOnlyInsideIt) {
  CanvasFixture f;
  f.addTerminal("a");
  f.addTerminal("b");
  f.canvas->setPinned(true, 0);
  f.canvas->setPinned(true, 1);
  // Index 0 lies inside the run of two, so this column comes out pinned; its width of 50 is raised
  // to 80.
  f.canvas->appendColumn(f.terminal("front"), 50, 0);
  // Without an index it goes to the end, at 3, just past the three pinned columns, and stays
  // unpinned; 90000 is cut to 20000.
  f.canvas->appendColumn(f.terminal("end"), 90000);
  EXPECT_EQ(f.layout(), (Layout{{"front"}, {"a"}, {"b"}, {"end"}}));
  EXPECT_TRUE(f.canvas->columns()[0].pinned);
  EXPECT_FALSE(f.canvas->columns()[3].pinned);
  EXPECT_EQ(f.canvas->columns()[0].width, 80);
  EXPECT_EQ(f.canvas->columns()[3].width, 20000);
}

TEST(TerminalCanvasViewOperations, SplitsGiveTheNewPaneItsShare) {
  struct Case {
    bool above;
    double share;
    double ratio;
    Layout layout;
  };
  // The ratio is the upper pane's part. Share 1.5 is cut to 0.99 for the new lower pane, leaving
  // the old one 0.01; share 0 is raised to 0.01.
  const Case cases[] = {
      {false, 0.5, 0.5, {{"old", "new"}}},
      {true, 0.3, 0.3, {{"new", "old"}}},
      {false, 1.5, 0.01, {{"old", "new"}}},
      {true, 0, 0.01, {{"new", "old"}}},
  };
  for (const Case& c : cases) {
    CanvasFixture f;
    auto old = f.addTerminal("old");
    f.canvas->split(f.terminal("new"), old.get(), c.above, c.share, true);
    EXPECT_EQ(f.layout(), c.layout);
    // Compared with a tolerance because 1 - 0.99 is not exactly 0.01 in floating point.
    EXPECT_NEAR(f.canvas->columns()[0].root.split(SplitPath{})->ratio, c.ratio, 1e-12);
    EXPECT_EQ(f.host->selected, f.canvas.get());
  }
}

TEST(TerminalCanvasViewOperations, SplittingStopsAtTheDepthLimit) {
  CanvasFixture f;
  std::shared_ptr<FakeTerminal> deepest = f.addTerminal("0");
  // Each round splits the newest pane, so the chain grows one level at a time: 31 splits succeed
  // and the next is refused.
  for (int depth = 0; depth < 31; ++depth) {
    ASSERT_TRUE(f.canvas->canSplit(deepest.get())) << depth;
    auto next = f.terminal(std::to_string(depth + 1));
    f.canvas->split(next, deepest.get(), false, 0.5, false);
    deepest = next;
  }
  EXPECT_FALSE(f.canvas->canSplit(deepest.get()));
  // The top pane is only one split deep, so the limit applies to a leaf and not to its column.
  EXPECT_TRUE(f.canvas->canSplit(f.canvas->paneViews().front()));
  const FakeTerminal stranger;
  EXPECT_FALSE(f.canvas->canSplit(&stranger));
}

TEST(TerminalCanvasViewOperations, RemovingHandsTheFocusAcrossTheVanishingDivider) {
  CanvasFixture f;
  // With this canvas selected, remove() takes the focus from host->terminal, which is why the test
  // sets that before each removal.
  f.host->selected = f.canvas.get();
  const auto abc = f.addStack({"a", "b", "c"});
  const auto& [a, b, c] = std::tie(abc[0], abc[1], abc[2]);
  // Never added to the canvas, so removing it must fail further down.
  auto d = f.terminal("d");
  auto e = f.addTerminal("e");

  // a's sibling is the split of b and c: its top pane takes the focus.
  f.host->terminal = a.get();
  ASSERT_TRUE(f.canvas->remove(a.get()));
  EXPECT_EQ(f.host->focused.back(), b.get());
  EXPECT_EQ(a->shutdowns, 1);
  // c is the lower half of its split, so the focus goes up to b.
  f.host->terminal = c.get();
  ASSERT_TRUE(f.canvas->remove(c.get()));
  EXPECT_EQ(f.host->focused.back(), b.get());
  // The only pane of the first column hands on to the next column's top.
  f.host->terminal = b.get();
  ASSERT_TRUE(f.canvas->remove(b.get()));
  EXPECT_EQ(f.host->focused.back(), e.get());
  EXPECT_EQ(f.layout(), (Layout{{"e"}}));
  // The last pane of a canvas stays.
  EXPECT_FALSE(f.canvas->remove(e.get()));
  EXPECT_FALSE(f.canvas->remove(d.get()));
  EXPECT_EQ(e->shutdowns, 0);
}

TEST(TerminalCanvasViewOperations, PinningMovesAColumnToTheEdgeOfTheRun) {
  CanvasFixture f;
  for (const char* name : {"a", "b", "c", "d"}) f.addTerminal(name);
  f.canvas->setPinned(true, 2);
  EXPECT_EQ(f.layout(), (Layout{{"c"}, {"a"}, {"b"}, {"d"}}));
  // Columns 1 and 2 each stand right behind the pinned run already, so pinning them changes no
  // order.
  f.canvas->setPinned(true, 1);
  f.canvas->setPinned(true, 2);
  EXPECT_EQ(f.canvas->pinnedCount(), 3u);
  // With c taken out two pinned columns remain, so it returns at index 2.
  f.canvas->setPinned(false, 0);
  EXPECT_EQ(f.layout(), (Layout{{"a"}, {"b"}, {"c"}, {"d"}}));
  EXPECT_EQ(f.canvas->pinnedCount(), 2u);
  const int changes = f.changes;
  // Column 1 is pinned and column 2 is not, so the move is refused and, as the count below shows,
  // not announced.
  EXPECT_FALSE(f.canvas->moveColumn(1, 2));
  EXPECT_TRUE(f.canvas->moveColumn(3, 2));
  EXPECT_EQ(f.layout(), (Layout{{"a"}, {"b"}, {"d"}, {"c"}}));
  EXPECT_EQ(f.changes, changes + 1);
}

TEST(TerminalCanvasViewOperations, KeyboardResizeOfWidthsAndHeights) {
  CanvasFixture f;
  auto a = f.addTerminal("a", 130);
  const int changes = f.changes;
  // A lone pane has no split, so a height change does nothing and notifies nobody.
  f.canvas->resize(a.get(), false, 40);
  EXPECT_EQ(f.changes, changes);
  // 130 - 80 would be 50, which is raised to the minimum of 80.
  f.canvas->resize(a.get(), true, -80);
  EXPECT_EQ(f.canvas->columns()[0].width, 80);
  f.canvas->split(f.terminal("b"), a.get(), false, 0.5, false);
  // The ratio rises by 0.1, so 58 is a tenth of the height being shared: 0.5 becomes 0.6.
  f.canvas->resize(a.get(), false, 58);
  EXPECT_DOUBLE_EQ(f.canvas->columns()[0].root.split(SplitPath{})->ratio, 0.6);
  f.canvas->equalizeSplits();
  EXPECT_DOUBLE_EQ(f.canvas->columns()[0].root.split(SplitPath{})->ratio, 0.5);
}

TEST(TerminalCanvasViewOperations, NearestTerminalOfAPreview) {
  CanvasFixture f;
  auto p = f.addPreview("p");
  auto a = f.addTerminal("a");
  // p is alone in the first column with nothing to its left, so the canvas's first terminal is the
  // answer.
  EXPECT_EQ(f.canvas->nearestTerminal(p.get()), a.get());
  auto b = f.terminal("b");
  f.canvas->stackPreview(std::make_shared<canvas_test::FakePreview>("q"), a.get(), false, 0.5, false);
  auto q = f.canvas->paneViews(1)[1];
  f.canvas->split(b, q, false, 0.5, false);
  EXPECT_EQ(f.layout(), (Layout{{"p"}, {"a", "q", "b"}}));
  // q has a terminal on both sides; the one above wins.
  EXPECT_EQ(f.canvas->nearestTerminal(q), a.get());
  EXPECT_EQ(f.canvas->nearestTerminal(b.get()), b.get());
}

}  // namespace
}  // namespace orvane
