/*
 * Checks which target a point over the tiles gives and where its bar is drawn, using frames laid
 * out by hand. The shared fixture pairs a draft with its frames and asks for the target at a
 * point, dragging pane 4 unless told otherwise. Expected bars are whole rectangles, so a change in
 * gap, thickness or clamping shows up as a mismatch. The last test compares the keyboard's route
 * through bar() with the mouse's route through target().
 */
#include <gtest/gtest.h>

#include "OrvaneApp/base/Uuid_test_util.h"
#include "OrvaneApp/canvas/ArrangeDraft.h"

namespace orvane {
namespace {

using Draft = ArrangeDraft;
using platform::makeRect;
using platform::Point;
using platform::Rect;

CanvasUUID placementId(uint64_t n) { return testing::numberedUuid(n); }
const CanvasUUID kWs = {1, 1};

Draft::Column placementColumn(std::vector<uint64_t> panes) {
  std::vector<CanvasUUID> ids;
  for (uint64_t p : panes) ids.push_back(placementId(p));
  return Draft::Column(CanvasUUID::random(), 400, ids, std::nullopt, false);
}

// One workspace: column A at x 100...300 with panes 1 (y 0...100) and
// 2 (y 110...210); column B at x 320...520 with pane 3; pane 4 elsewhere.
struct Overview {
  Draft draft{{Draft::Workspace{kWs, 600, {placementColumn({1, 2}), placementColumn({3})}},
               Draft::Workspace{{1, 2}, 600, {placementColumn({4})}}}};
  Draft::Placement placement{{{placementId(1), makeRect(100, 0, 200, 100)},
                              {placementId(2), makeRect(100, 110, 200, 100)},
                              {placementId(3), makeRect(320, 0, 200, 210)},
                              {placementId(4), makeRect(100, 400, 200, 100)}}};

  // Pane 4 lives in the other workspace, so by default no place in the first one is refused for
  // leaving things as they are.
  std::optional<Draft::DropTarget> at(double x, double y, uint64_t dragging = 4) const {
    return draft.target(Point{x, y}, placementId(dragging), placement);
  }
};

TEST(ArrangeDraftPlacement, ZonesOfAColumnGiveNewColumnsOrStacking) {
  const Overview o;
  struct Case {
    double x, y;
    Draft::Target target;
    Rect bar;
  };
  // The gap is 20, so vertical bars are centred on 90, 310 and 530 and start 2 points earlier.
  // Horizontal ones are centred on -3, 105 and 213.
  const Case cases[] = {
      {95, 50, Draft::NewColumn{kWs, 0}, makeRect(88, 0, 4, 210)},    // left of everything, in the outset
      {139, 50, Draft::NewColumn{kWs, 0}, makeRect(88, 0, 4, 210)},   // left edge zone: 40 points
      {260, 50, Draft::NewColumn{kWs, 1}, makeRect(308, 0, 4, 210)},  // right edge zone
      {310, 50, Draft::NewColumn{kWs, 1}, makeRect(308, 0, 4, 210)},  // the gap between columns
      {525, 50, Draft::NewColumn{kWs, 2}, makeRect(528, 0, 4, 210)},  // right of everything
      {200, 20, Draft::Stack{placementId(1), false}, makeRect(100, -5, 200, 4)},
      {200, -8, Draft::Stack{placementId(1), false}, makeRect(100, -5, 200, 4)},  // just above the tiles
      {200, 60, Draft::Stack{placementId(1), true}, makeRect(100, 103, 200, 4)},
      {200, 107, Draft::Stack{placementId(2), false}, makeRect(100, 103, 200, 4)},
      {200, 215, Draft::Stack{placementId(2), true}, makeRect(100, 211, 200, 4)},
  };
  for (const Case& c : cases) {
    const auto found = o.at(c.x, c.y);
    ASSERT_TRUE(found) << c.x << "," << c.y;
    EXPECT_EQ(found->target, c.target) << c.x << "," << c.y;
    EXPECT_EQ(found->bar, c.bar) << c.x << "," << c.y;
  }
  // With the default outset, 8 points above the tiles still hits and 9 points does not.
  EXPECT_FALSE(o.at(200, -9));   // beyond the outset
  EXPECT_FALSE(o.at(200, 300));  // between the workspaces
}

TEST(ArrangeDraftPlacement, PlacesThatChangeNothingGiveNoTarget) {
  const Overview o;
  // Pane 2 has its middle at 160, so y 150 asks to stack it above itself.
  EXPECT_FALSE(o.at(200, 150, 2));  // its own tile
  // Past pane 1's middle at 50, this means below pane 1, where pane 2 already is.
  EXPECT_FALSE(o.at(200, 60, 2));   // lower half of the tile above it
  EXPECT_FALSE(o.at(200, 20, 1)) << "above itself";
  // Below the middle of pane 2, so pane 1 would change places with it.
  EXPECT_TRUE(o.at(200, 180, 1));
  // The only pane of its column, right before or after that column.
  EXPECT_FALSE(o.at(330, 50, 3));
  // This point gives index 2, the place right after pane 3's own column at index 1.
  EXPECT_FALSE(o.at(525, 50, 3));
  EXPECT_TRUE(o.at(95, 50, 3));
}

// The column holds 32 panes and takes no stranger, but its edge zones make new columns and so are
// not bound by that limit.
TEST(ArrangeDraftPlacement, AFullColumnStillOffersItsEdges) {
  std::vector<uint64_t> many;
  Draft::Placement placement;
  for (uint64_t p = 10; p < 42; ++p) {
    many.push_back(p);
    // Tiles are 8 points tall and start every 10, so y 50 lies on the sixth of them.
    placement.frames[placementId(p)] = makeRect(100, double(p - 10) * 10, 200, 8);
  }
  placement.frames[placementId(4)] = makeRect(400, 0, 200, 100);
  const Draft draft({Draft::Workspace{kWs, 600, {placementColumn(many), placementColumn({4})}}});
  EXPECT_FALSE(draft.target(Point{200, 50}, placementId(4), placement));
  const auto edge = draft.target(Point{110, 50}, placementId(4), placement);
  ASSERT_TRUE(edge);
  EXPECT_EQ(edge->target, Draft::Target(Draft::NewColumn{kWs, 0}));
}

// The two columns are 1 point apart, which is raised to 2: the left bar is centred on 99 and the
// right one on 502. The single column uses 6 and centres its right bar on 303.
TEST(ArrangeDraftPlacement, NarrowGapsAndSingleColumnsUseTheirOwnGap) {
  Draft::Placement placement{{{placementId(1), makeRect(100, 0, 200, 100)}, {placementId(2), makeRect(301, 0, 200, 100)}}};
  const Draft two({Draft::Workspace{kWs, 600, {placementColumn({1}), placementColumn({2})}}});
  EXPECT_EQ(two.bar(Draft::GapStop{kWs, 0}, 0, placement), makeRect(97, 0, 4, 100));
  EXPECT_EQ(two.bar(Draft::GapStop{kWs, 2}, 0, placement), makeRect(500, 0, 4, 100));
  const Draft one({Draft::Workspace{kWs, 600, {placementColumn({1})}}});
  EXPECT_EQ(one.bar(Draft::GapStop{kWs, 1}, 0, placement), makeRect(301, 0, 4, 100));
}

TEST(ArrangeDraftPlacement, KeyboardBarsMatchTheMouseBars) {
  const Overview o;
  const Draft::Stop first = Draft::ColumnStop{kWs, 0};
  // Slots are clamped to 0...2 for this two-pane column, so -3 acts as 0 and 9 below acts as 2.
  EXPECT_EQ(o.draft.bar(first, -3, o.placement), o.draft.bar(first, 0, o.placement));
  EXPECT_EQ(o.draft.bar(first, 0, o.placement), o.at(200, 20)->bar);
  EXPECT_EQ(o.draft.bar(first, 1, o.placement), o.at(200, 60)->bar);
  EXPECT_EQ(o.draft.bar(first, 9, o.placement), o.at(200, 215)->bar);
  EXPECT_EQ(o.draft.bar(Draft::GapStop{kWs, 1}, 0, o.placement), o.at(310, 50)->bar);
  // A column index past the end gives no bar, whereas a gap index would be clamped.
  EXPECT_EQ(o.draft.bar(Draft::ColumnStop{kWs, 2}, 0, o.placement), std::nullopt);
  // Missing frames hide a workspace.
  Draft::Placement partial = o.placement;
  // Losing one frame hides the whole workspace, including pane 1, whose frame is still there.
  partial.frames.erase(placementId(2));
  EXPECT_EQ(o.draft.bar(first, 0, partial), std::nullopt);
  EXPECT_FALSE(o.draft.target(Point{200, 20}, placementId(4), partial));
}

}  // namespace
}  // namespace orvane
