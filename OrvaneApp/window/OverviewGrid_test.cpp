/*
 * Checks the order of the candidate row breaks, the rectangles of the finished layout and the
 * choice of a neighbour. Expected values are exact, since the layout rounds its coordinates. Some
 * cases set all gaps and bands to zero so that a single rule shows by itself, and the neighbour
 * cases fill `frames` by hand to be independent of the layout.
 */
#include "OrvaneApp/window/OverviewGrid.h"

#include <gtest/gtest.h>

namespace orvane {
namespace {

using platform::makeRect;
using platform::Size;
using Workspace = OverviewGrid::Workspace;

Workspace single(double width, double height) { return Workspace({{Size{width, height}}}); }

TEST(OverviewGridPartitions, CandidatesComeInTheirTriedOrder) {
  std::vector<std::vector<int>> seen;
  std::vector<int> buffer;
  OverviewGrid::forEachPartition(3, buffer, [&](const std::vector<int>& ends) { seen.push_back(ends); });
  // Bit j of the mask breaks after workspace j, so masks 0 to 3 give these four in turn; {1, 3}
  // comes before {2, 3}.
  EXPECT_EQ(seen, (std::vector<std::vector<int>>{{3}, {1, 3}, {2, 3}, {1, 2, 3}}));
  seen.clear();
  OverviewGrid::forEachPartition(0, buffer, [&](const std::vector<int>& ends) { seen.push_back(ends); });
  EXPECT_TRUE(seen.empty());
  OverviewGrid::forEachPartition(13, buffer, [&](const std::vector<int>& ends) { seen.push_back(ends); });
  // 13 is one past the exhaustive limit, so there is one balanced candidate per row count instead
  // of 4096 masks. Two rows cut at 13 * 1 / 2 = 6.
  ASSERT_EQ(seen.size(), 13u);
  EXPECT_EQ(seen[1], (std::vector<int>{6, 13}));
  EXPECT_EQ(OverviewGrid::partitions(3)[2], (std::vector<std::vector<int>>{{0, 1}, {2}}));
}

TEST(OverviewGridLayout, OneWorkspaceIsCappedAndCentred) {
  const OverviewGrid grid({single(1000, 500)}, makeRect(0, 0, 2000, 2000));
  // The cap (0.6 of 500) is below the fit of the width.
  EXPECT_EQ(grid.rows, (std::vector<std::vector<int>>{{0}}));
  // 600 x 300 is 0.6 of the natural size. With the 38 points of bands, x is (2000 - 600) / 2 and y
  // is (2000 - 338) / 2.
  EXPECT_EQ(grid.frames, std::vector<platform::Rect>{makeRect(700, 831, 600, 300)});
  EXPECT_EQ(grid.workspaceFrames, std::vector<platform::Rect>{makeRect(700, 831, 600, 338)});

  // A short rectangle scales the row down to fit its height exactly.
  const OverviewGrid low({single(1000, 500)}, makeRect(0, 0, 2000, 186));
  // Margins and bands take 86 of the 186 points, leaving 100 for the row: a scale of 0.2.
  EXPECT_EQ(low.frames, std::vector<platform::Rect>{makeRect(900, 24, 200, 100)});
}

TEST(OverviewGridLayout, RowsFollowTheShapeOfTheBounds) {
  const std::vector<Workspace> two{single(400, 300), single(400, 300)};
  // One row reaches the cap of 0.6, while two rows would have to shrink to 0.42 to fit a height of
  // 400.
  EXPECT_EQ(OverviewGrid(two, makeRect(0, 0, 2000, 400)).rows, (std::vector<std::vector<int>>{{0, 1}}));
  // Here the width is scarce: side by side the scale is 0.41, stacked it is 0.6.
  EXPECT_EQ(OverviewGrid(two, makeRect(0, 0, 400, 2000)).rows, (std::vector<std::vector<int>>{{0}, {1}}));
}

TEST(OverviewGridLayout, ShortColumnsStretchToTheRowHeight) {
  const OverviewGrid::Metrics flat{0, 0, 0, 0, 0, 1};
  // The natural size is 150 x 400, exactly the bounds, so the scale is 1 and the 100-point pane
  // alone in its column is drawn 400 high.
  const Workspace ws({{Size{100, 100}, Size{100, 300}}, {Size{50, 100}}});
  const OverviewGrid grid({ws}, makeRect(0, 0, 150, 400), flat);
  EXPECT_EQ(grid.frames, (std::vector<platform::Rect>{makeRect(0, 0, 100, 100), makeRect(0, 100, 100, 300),
                                                      makeRect(100, 0, 50, 400)}));
}

TEST(OverviewGridLayout, UnusableInputGivesTheEmptyGrid) {
  const OverviewGrid empty;
  Workspace noPanes;
  const std::pair<std::vector<Workspace>, platform::Rect> cases[] = {
      {{}, makeRect(0, 0, 500, 500)},
      {{single(100, 100), noPanes}, makeRect(0, 0, 500, 500)},
      {{single(0, 100)}, makeRect(0, 0, 500, 500)},
      {{single(100, 100)}, makeRect(0, 0, 0, 500)},
      {{single(100, 100)}, makeRect(0, 0, 500, 0)},
      {{single(100, 100)}, makeRect(0, 0, 500, 60)},  // no room for the bands
  };
  // Comparing with a default grid also proves that no partly filled list is left behind.
  for (const auto& [workspaces, bounds] : cases) EXPECT_EQ(OverviewGrid(workspaces, bounds), empty);
  EXPECT_TRUE(Workspace({{}, {}}).columns.empty());
}

TEST(OverviewGridLayout, CoordinatesRoundHalvesAwayFromZero) {
  const OverviewGrid::Metrics flat{0, 0, 0, 0, 0, 100};
  // The workspace fills the width of 50, so centring adds nothing and x is the bound's own 10.5.
  // The second case shows that negative halves round downward.
  EXPECT_EQ(OverviewGrid({single(100, 100)}, makeRect(10.5, 0, 50, 1000), flat).frames[0].minX(), 11);
  EXPECT_EQ(OverviewGrid({single(100, 100)}, makeRect(-0.5, 0, 50, 1000), flat).frames[0].minX(), -1);
}

TEST(OverviewGridNeighbor, PrefersTheNearestInLineAndTheFirstOnTies) {
  OverviewGrid grid;
  grid.frames = {makeRect(0, 0, 100, 100), makeRect(200, 0, 100, 100), makeRect(200, 200, 100, 100),
                 makeRect(0, 200, 100, 100), makeRect(400, 50, 100, 100)};
  // Pane 4 overlaps pane 0 vertically too, but scores 500 against 200 for pane 1.
  EXPECT_EQ(grid.neighbor(0, 1, 0), 1u);
  EXPECT_EQ(grid.neighbor(1, 1, 0), 4u);
  EXPECT_EQ(grid.neighbor(4, 1, 0), std::nullopt);
  EXPECT_EQ(grid.neighbor(3, 1, 0), 2u);  // 1 and 4 do not overlap it vertically
  EXPECT_EQ(grid.neighbor(0, 0, 1), 3u);
  EXPECT_EQ(grid.neighbor(9, 0, 1), std::nullopt);
  // Two candidates at the same score: the first listed wins.
  grid.frames = {makeRect(100, 0, 10, 10), makeRect(0, 100, 10, 10), makeRect(200, 100, 10, 10)};
  // Both centres lie 100 down and 100 to the side, so each scores 100 + 2 * 100 = 300.
  EXPECT_EQ(grid.neighbor(0, 0, 1), 1u);
}

}  // namespace
}  // namespace orvane
