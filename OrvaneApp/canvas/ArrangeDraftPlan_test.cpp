#include <gtest/gtest.h>

#include "OrvaneApp/base/Uuid_test_util.h"
#include "OrvaneApp/canvas/ArrangeDraft.h"

namespace orvane {
namespace {

using Draft = ArrangeDraft;
using Column = ArrangeDraft::Column;
using Workspace = ArrangeDraft::Workspace;
using PlanLayout = std::vector<std::vector<uint64_t>>;

CanvasUUID planId(uint64_t n) { return testing::numberedUuid(n); }
const CanvasUUID kPlanWs1 = {1, 1};
const CanvasUUID kPlanWs2 = {1, 2};
const CanvasUUID kWs3 = {1, 3};

// A live snapshot: every call makes fresh column identifiers, as the
// canvases do.
Column planColumn(std::vector<uint64_t> panes, std::vector<double> shares = {}, double width = 400, bool pinned = false) {
  std::vector<CanvasUUID> ids;
  for (uint64_t p : panes) ids.push_back(planId(p));
  return Column(CanvasUUID::random(), width, ids, shares.empty() ? std::nullopt : std::optional(shares), pinned);
}

PlanLayout planLayout(const Workspace& ws) {
  PlanLayout out;
  for (const Column& c : ws.columns) {
    auto& panes = out.emplace_back();
    for (const CanvasUUID& p : c.panes) panes.push_back(testing::uuidNumber(p));
  }
  return out;
}

Draft twoWorkspaces(double width = 400) {
  return Draft({Workspace{kPlanWs1, 600, {planColumn({1, 2}, {0.3, 0.7}, width), planColumn({3})}},
                Workspace{kPlanWs2, 600, {planColumn({4})}}});
}

TEST(ArrangeDraftPlan, AnUneditedDraftPlansNothing) {
  Draft draft = twoWorkspaces();
  draft.workspaces[0].columns[0].shares = {0.3004, 0.6996};
  EXPECT_TRUE(draft.plan(twoWorkspaces()).isEmpty());
  EXPECT_TRUE(draft.plan(twoWorkspaces(400.4)).isEmpty());
  const Draft::Plan wider = draft.plan(twoWorkspaces(400.5));
  EXPECT_TRUE(wider.moves.empty());
  EXPECT_EQ(wider.changed, std::vector<CanvasUUID>{kPlanWs1});
  EXPECT_EQ(wider.columns.at(kPlanWs1), draft.workspaces[0].columns);
}

TEST(ArrangeDraftPlan, MovesListPanesThatChangeWorkspace) {
  Draft draft = twoWorkspaces();
  ASSERT_TRUE(draft.move(planId(4), Draft::Stack{planId(3), true}));
  const Draft::Plan plan = draft.plan(twoWorkspaces());
  EXPECT_EQ(plan.moves, (std::vector<Draft::Plan::Move>{{planId(4), kPlanWs2, kPlanWs1}}));
  // The emptied workspace is changed without columns.
  EXPECT_EQ(plan.changed, (std::vector<CanvasUUID>{kPlanWs1, kPlanWs2}));
  EXPECT_EQ(plan.columns.count(kPlanWs2), 0u);
  EXPECT_EQ(planLayout(Workspace{kPlanWs1, 0, plan.columns.at(kPlanWs1)}), (PlanLayout{{1, 2}, {3, 4}}));
  // Planning works on a copy.
  EXPECT_EQ(draft.workspaces.size(), 2u);
  EXPECT_TRUE(draft.workspaces[1].columns.empty());
}

TEST(ArrangeDraftFollow, ClosedPanesAndWorkspacesDisappear) {
  Draft draft({Workspace{kPlanWs1, 600, {planColumn({1, 2, 3}, {0.5, 0.25, 0.25}), planColumn({5})}},
               Workspace{kPlanWs2, 600, {planColumn({4})}}});
  // Pane 4 was moved into workspace 1 while its own workspace then closed.
  ASSERT_TRUE(draft.move(planId(4), Draft::NewColumn{kPlanWs1, 2}));
  draft.follow(Draft({Workspace{kPlanWs1, 500, {planColumn({1, 3}), planColumn({4})}}}));
  ASSERT_EQ(draft.workspaces.size(), 1u);
  EXPECT_EQ(draft.workspaces[0].height, 500);
  EXPECT_EQ(planLayout(draft.workspaces[0]), (PlanLayout{{1, 3}, {4}}));
  EXPECT_EQ(draft.workspaces[0].columns[0].shares, (std::vector<double>{2.0 / 3, 1.0 / 3}));
}

TEST(ArrangeDraftFollow, ANewPaneFollowsItsNeighbourWhereverTheDraftHasIt) {
  std::vector<uint64_t> full;
  for (uint64_t p = 100; p < 132; ++p) full.push_back(p);
  Draft draft({Workspace{kPlanWs1, 600, {planColumn({1, 2})}}, Workspace{kPlanWs2, 600, {planColumn(full)}}});
  // The user moved pane 1 into the full column of workspace 2.
  ASSERT_TRUE(draft.move(planId(1), Draft::NewColumn{kPlanWs2, 0}));
  ASSERT_TRUE(draft.move(planId(2), Draft::NewColumn{kPlanWs2, 0}));
  ASSERT_TRUE(draft.move(planId(1), Draft::Stack{planId(2), true}));
  // Meanwhile pane 9 was split off below pane 1 in the live workspace 1.
  const Draft live({Workspace{kPlanWs1, 600, {planColumn({1, 9, 2}, {0.02, 0.02, 0.96})}}, Workspace{kPlanWs2, 600, {planColumn(full)}}});
  draft.follow(live);
  EXPECT_EQ(planLayout(draft.workspaces[1])[0], (std::vector<uint64_t>{2, 1, 9}));
  const auto& shares = draft.workspaces[1].columns[0].shares;
  EXPECT_DOUBLE_EQ(shares[2], 0.05);
  EXPECT_DOUBLE_EQ(shares[0] + shares[1], 0.95);
}

TEST(ArrangeDraftFollow, ANewPaneWithoutNeighboursGetsAColumnAfterTheNearestKnownPane) {
  Draft draft({Workspace{kPlanWs1, 600, {planColumn({1}, {}, 400, true), planColumn({2, 3})}}});
  ASSERT_TRUE(draft.move(planId(3), Draft::NewColumn{kPlanWs1, 0}));  // pinned, leading
  const Draft live({Workspace{kPlanWs1, 600, {planColumn({1}, {}, 400, true), planColumn({2, 3}), planColumn({7}, {}, 250)}}});
  draft.follow(live);
  // Its nearest live column to the left ends in pane 3, which the user
  // moved to the front: the new column follows it into the pinned run.
  EXPECT_EQ(planLayout(draft.workspaces[0]), (PlanLayout{{3}, {7}, {1}, {2}}));
  EXPECT_EQ(draft.workspaces[0].columns[1].width, 250);
  EXPECT_TRUE(draft.workspaces[0].columns[1].pinned);

  // Nothing known to the left: the first column of its own workspace,
  // pinned when its live column is and it lands at the pinned run's end.
  Draft other({Workspace{kPlanWs1, 600, {planColumn({2})}}});
  other.follow(Draft({Workspace{kPlanWs1, 600, {planColumn({8}, {}, 300, true), planColumn({2})}}}));
  EXPECT_EQ(planLayout(other.workspaces[0]), (PlanLayout{{8}, {2}}));
  EXPECT_TRUE(other.workspaces[0].columns[0].pinned);
}

TEST(ArrangeDraftFollow, NewWorkspacesComeAfterTheirLivePredecessor) {
  Draft draft({Workspace{kPlanWs1, 600, {planColumn({1})}}, Workspace{kWs3, 600, {planColumn({3})}}});
  ASSERT_TRUE(draft.move(planId(1), Draft::NewColumn{kWs3, 1}));
  const Draft live({Workspace{kPlanWs1, 600, {planColumn({1})}}, Workspace{kPlanWs2, 700, {planColumn({2})}},
                    Workspace{kWs3, 600, {planColumn({3})}}});
  draft.follow(live);
  ASSERT_EQ(draft.workspaces.size(), 3u);
  EXPECT_EQ(draft.workspaces[1].id, kPlanWs2);
  EXPECT_EQ(draft.workspaces[1].height, 700);
  EXPECT_EQ(planLayout(draft.workspaces[1]), (PlanLayout{{2}}));
  EXPECT_EQ(planLayout(draft.workspaces[2]), (PlanLayout{{3}, {1}}));
  const Draft::Plan plan = draft.plan(live);
  EXPECT_EQ(plan.moves, (std::vector<Draft::Plan::Move>{{planId(1), kPlanWs1, kWs3}}));
  EXPECT_EQ(plan.changed, (std::vector<CanvasUUID>{kPlanWs1, kWs3}));
}

}  // namespace
}  // namespace orvane
