/*
 * Checks the draft model on its own, without tiles or a live layout: how it is built, which moves
 * it accepts, how sizes are bounded and how the keyboard's stops map to targets. Panes are small
 * numbers turned into identifiers, so layouts can be compared as nested lists of numbers. Several
 * tests apply one edit after another to the same draft, so the order of their lines matters and
 * later expectations build on earlier results.
 */
#include "OrvaneApp/canvas/ArrangeDraft.h"
#include "OrvaneApp/base/Uuid_test_util.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace orvane {
namespace {

using Draft = ArrangeDraft;
using Column = ArrangeDraft::Column;
using Workspace = ArrangeDraft::Workspace;

CanvasUUID id(uint64_t n) { return testing::numberedUuid(n); }
const CanvasUUID kWs1 = {1, 1};
const CanvasUUID kWs2 = {1, 2};

// Column identifiers are random, so a test that needs one reads it back from the draft.
Column column(std::vector<uint64_t> panes, double width = 400, bool pinned = false,
              std::optional<std::vector<double>> shares = std::nullopt) {
  std::vector<CanvasUUID> ids;
  for (uint64_t p : panes) ids.push_back(id(p));
  return Column(CanvasUUID::random(), width, ids, shares, pinned);
}

std::vector<std::vector<uint64_t>> layout(const Workspace& ws) {
  std::vector<std::vector<uint64_t>> out;
  for (const Column& c : ws.columns) {
    auto& panes = out.emplace_back();
    for (const CanvasUUID& p : c.panes) panes.push_back(testing::uuidNumber(p));
  }
  return out;
}

// The size check ends this helper on a mismatch, which keeps the loop from reading past the
// shorter list.
void expectShares(const Column& c, std::vector<double> shares) {
  ASSERT_EQ(c.shares.size(), shares.size());
  for (size_t i = 0; i < shares.size(); ++i) EXPECT_NEAR(c.shares[i], shares[i], 1e-12) << i;
}

// Shares that are negative, infinite or not a number count for nothing. If none is usable, or the
// count does not match, all panes get equal parts; otherwise each is divided by the sum, so 1 and
// 3 become 0.25 and 0.75.
TEST(ArrangeDraftModel, NormalizedSharesAreValid) {
  const double inf = std::numeric_limits<double>::infinity();
  struct Case {
    std::vector<double> shares;
    size_t count;
    std::vector<double> expected;
  };
  const Case cases[] = {
      {{0, -1, inf}, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{2, 2}, 3, {1.0 / 3, 1.0 / 3, 1.0 / 3}},
      {{}, 0, {}},
      {{1, 3}, 2, {0.25, 0.75}},
      {{std::nan(""), 1}, 2, {0, 1}},
  };
  for (const Case& c : cases) EXPECT_EQ(Draft::normalized(c.shares, c.count), c.expected);
}

// The empty column is cleared by hand after construction. Pane 3 asks to be pinned but follows the
// unpinned pane 2, so it loses its pin, and its column index is 2 because the empty column no
// longer counts.
TEST(ArrangeDraftModel, ConstructionDropsEmptyColumnsAndKeepsThePinnedRun) {
  Column empty = column({1});
  empty.panes.clear();
  empty.shares.clear();
  const Draft draft({Workspace{kWs1, 600, {column({1}, 400, true), empty, column({2}), column({3}, 400, true)}}});
  ASSERT_EQ(draft.workspaces[0].columns.size(), 3u);
  EXPECT_TRUE(draft.workspaces[0].columns[0].pinned);
  EXPECT_FALSE(draft.workspaces[0].columns[2].pinned);
  EXPECT_EQ(draft.workspaces[0].pinnedCount(), 1u);
  EXPECT_EQ(draft.location(id(3)), (Draft::Location{0, 2, 0}));
}

// A refused move must also leave the draft untouched, which the comparison with the copy at the
// end proves for all of them together.
TEST(ArrangeDraftMove, MovesThatChangeNothingAreRefused) {
  Draft draft({Workspace{kWs1, 600, {column({1, 2, 3}), column({4})}}});
  const Draft before = draft;
  const Draft::Target refused[] = {
      Draft::Stack{id(2), true},   // onto itself
      Draft::Stack{id(1), true},   // already below 1
      Draft::Stack{id(3), false},  // already above 3
      Draft::Stack{id(9), false},  // not in the draft
  };
  for (const auto& target : refused) EXPECT_FALSE(draft.move(id(2), target));
  // The only pane of a column, right before or after its own column.
  EXPECT_FALSE(draft.move(id(4), Draft::NewColumn{kWs1, 1}));
  // Index 2 is the end of this two-column workspace, directly after pane 4's own column.
  EXPECT_FALSE(draft.move(id(4), Draft::NewColumn{kWs1, 2}));
  // Past the end, then a workspace and a pane the draft does not have.
  EXPECT_FALSE(draft.move(id(4), Draft::NewColumn{kWs1, 3}));
  EXPECT_FALSE(draft.move(id(4), Draft::NewColumn{kWs2, 0}));
  EXPECT_FALSE(draft.move(id(9), Draft::NewColumn{kWs1, 0}));
  EXPECT_EQ(draft, before);
}

// Pane 1 takes its 0.5 away, so the remaining quarters grow to halves. It joins two equal panes
// and all three end at a third.
TEST(ArrangeDraftMove, SharesFollowThePanes) {
  Draft draft({Workspace{kWs1, 600, {column({1, 2, 3}, 400, false, std::vector<double>{0.5, 0.25, 0.25}), column({4, 5})}}});
  ASSERT_TRUE(draft.move(id(1), Draft::Stack{id(5), true}));
  EXPECT_EQ(layout(draft.workspaces[0]), (std::vector<std::vector<uint64_t>>{{2, 3}, {4, 5, 1}}));
  expectShares(draft.workspaces[0].columns[0], {0.5, 0.5});
  expectShares(draft.workspaces[0].columns[1], {1.0 / 3, 1.0 / 3, 1.0 / 3});
}

// A pane that is alone in its column takes the column along, with its identifier and width.
// Whether it is pinned is decided anew by where it lands.
TEST(ArrangeDraftMove, AWholeColumnMovesWithItsIdentityAndPinsByItsPlace) {
  Draft draft({Workspace{kWs1, 600, {column({1}, 300, true), column({2}, 300, true), column({3}, 500), column({4})}}});
  const CanvasUUID moving = draft.workspaces[0].columns[2].id;
  // Right after the last pinned column: not pinned (it is already there).
  ASSERT_TRUE(draft.move(id(3), Draft::NewColumn{kWs1, 0}));
  EXPECT_EQ(layout(draft.workspaces[0]), (std::vector<std::vector<uint64_t>>{{3}, {1}, {2}, {4}}));
  EXPECT_EQ(draft.workspaces[0].columns[0].id, moving);
  EXPECT_EQ(draft.workspaces[0].columns[0].width, 500);
  EXPECT_TRUE(draft.workspaces[0].columns[0].pinned);
  // To just after the pinned run: unpinned, and the index counts after
  // the source column left.
  ASSERT_TRUE(draft.move(id(3), Draft::NewColumn{kWs1, 4}));
  EXPECT_EQ(layout(draft.workspaces[0]), (std::vector<std::vector<uint64_t>>{{1}, {2}, {4}, {3}}));
  EXPECT_FALSE(draft.workspaces[0].columns[3].pinned);
  // Index 2 is right behind the pinned columns 1 and 2, and the end of the run does not pin a
  // newcomer.
  ASSERT_TRUE(draft.move(id(3), Draft::NewColumn{kWs1, 2}));
  EXPECT_FALSE(draft.workspaces[0].columns[2].pinned);
  EXPECT_EQ(draft.workspaces[0].columns[2].id, moving);
}

// 32 panes fill a column. Pane 100 is refused there, while pane 1 may go to the bottom because the
// count stays the same.
TEST(ArrangeDraftMove, FullColumnsRefuseStrangersButReorderTheirOwn) {
  std::vector<uint64_t> many;
  for (uint64_t p = 1; p <= 32; ++p) many.push_back(p);
  Draft draft({Workspace{kWs1, 600, {column(many), column({100})}}, Workspace{kWs2, 600, {}}});
  EXPECT_FALSE(draft.move(id(100), Draft::Stack{id(5), false}));
  EXPECT_TRUE(draft.move(id(1), Draft::Stack{id(32), true}));
  // The last pane leaving its column removes it; the workspace it leaves
  // behind stays, and an empty workspace has no stops.
  EXPECT_TRUE(draft.move(id(100), Draft::NewColumn{kWs1, 0}));
  EXPECT_TRUE(draft.move(id(100), Draft::NewColumn{kWs2, 0}));
  EXPECT_TRUE(draft.move(id(100), Draft::NewColumn{kWs1, 1}));
  EXPECT_TRUE(draft.workspaces[1].columns.empty());
  // The first workspace ends with two columns, giving three gaps and two column stops; the emptied
  // second one adds nothing.
  EXPECT_EQ(draft.stops().size(), 5u);
}

// The workspace is 1000 points tall, so a share of 0.08 is the 80-point minimum for a pane.
// Columns have a minimum width of 80 too. Each call starts from the sizes the one before it left.
TEST(ArrangeDraftResize, ColumnWidthsAndDividersStayInBounds) {
  Draft draft({Workspace{kWs1, 1000, {column({1}, 100), column({2, 3, 4}, 400, false, std::vector<double>{0.1, 0.05, 0.85})}}});
  const CanvasUUID narrow = draft.workspaces[0].columns[0].id;
  const CanvasUUID tall = draft.workspaces[0].columns[1].id;
  EXPECT_TRUE(draft.resizeColumn(narrow, -1000));
  EXPECT_EQ(draft.workspaces[0].columns[0].width, 80);
  // Already at the minimum, so nothing changes and the call reports false.
  EXPECT_FALSE(draft.resizeColumn(narrow, -1000));
  EXPECT_FALSE(draft.resizeColumn(id(77), 10));

  // Panes 2 and 3 stand for 150 points: any move centres the divider.
  EXPECT_TRUE(draft.moveDivider(tall, 0, 300));
  expectShares(draft.workspaces[0].columns[1], {0.075, 0.075, 0.85});
  // The divider was centred by the call above, so moving it the other way has no effect.
  EXPECT_FALSE(draft.moveDivider(tall, 0, -300));
  // Divider i lies below pane i, and the last of three panes has none.
  EXPECT_FALSE(draft.moveDivider(tall, 2, 10));
  // Room for two 80-point panes: each keeps 80.
  EXPECT_TRUE(draft.moveDivider(tall, 1, 2000));
  // The two panes share 0.925, or 925 points. The lower keeps 80 and the upper gets the other 845.
  expectShares(draft.workspaces[0].columns[1], {0.075, 0.845, 0.08});

  // The drag is given in drawn points: 50 on a column drawn 40 wide but really 80 wide means 100
  // real points, so 80 becomes 180.
  EXPECT_EQ(draft.dragColumnEdge(narrow, 50, 40), "Column 1 is 180 points wide");
  EXPECT_EQ(draft.dragColumnEdge(narrow, -5000, 40), "Column 1 is 80 points wide");
  // Pane 3 starts at 0.845, and a tenth of the given height upward brings it to about three
  // quarters, reported as a whole percentage.
  EXPECT_EQ(draft.dragDivider(tall, 1, -46.25, 462.5), "The pane above is 75 percent of its column");
  EXPECT_EQ(draft.dragDivider(tall, 2, 10, 100), std::nullopt);
  EXPECT_EQ(draft.dragColumnEdge(id(77), 10, 100), std::nullopt);
}

// Gaps and columns alternate, so n columns give 2n + 1 stops, and a workspace without columns
// gives none.
TEST(ArrangeDraftStops, StopsAndSlotsWalkEveryPlace) {
  const Draft draft({Workspace{kWs1, 600, {column({1, 2}), column({3})}}, Workspace{kWs2, 600, {}}});
  using Gap = Draft::GapStop;
  using Col = Draft::ColumnStop;
  EXPECT_EQ(draft.stops(), (std::vector<Draft::Stop>{Gap{kWs1, 0}, Col{kWs1, 0}, Gap{kWs1, 1}, Col{kWs1, 1}, Gap{kWs1, 2}}));
  // Pane 2 starts at stop 1, its column, and at slot 1, the place it holds there.
  EXPECT_EQ(draft.start(id(2)), (Draft::StopStart{1, 1}));
  EXPECT_EQ(draft.start(id(9)), std::nullopt);
  // Two panes have three slots: above each one and below the last.
  EXPECT_EQ(draft.slotCount(Col{kWs1, 0}), 3u);
  EXPECT_EQ(draft.slotCount(Col{kWs1, 5}), 0u);
  EXPECT_EQ(draft.slotCount(Gap{kWs1, 0}), 0u);
  // A gap has no slots, so the 7 is ignored.
  EXPECT_EQ(draft.target(Gap{kWs1, 2}, 7), Draft::Target(Draft::NewColumn{kWs1, 2}));
  EXPECT_EQ(draft.target(Col{kWs1, 0}, -5), draft.target(Col{kWs1, 0}, 0));
  EXPECT_EQ(draft.target(Col{kWs1, 0}, 0), Draft::Target(Draft::Stack{id(1), false}));
  EXPECT_EQ(draft.target(Col{kWs1, 0}, 1), Draft::Target(Draft::Stack{id(2), false}));
  // Slots are clamped to the pane count, and that last slot is the only one that means below a
  // pane.
  EXPECT_EQ(draft.target(Col{kWs1, 0}, 9), Draft::Target(Draft::Stack{id(2), true}));
  EXPECT_EQ(draft.target(Col{kWs2, 0}, 0), std::nullopt);
}

}  // namespace
}  // namespace orvane
