/*
 * Feeds pointer, hover, key and pinch events to the overview and checks what they lead to. Input
 * extends the shared fixture with a neighbour search and a started draft, so presses go through
 * the arranging path of mouseDown. The fixture's host only records dismissals, so the overview
 * stays usable after a choice and a test can go on; it counts as closing once animateClose is
 * called. Tests of delayed outlines set up a test clock first, then advance it and run the main
 * loop.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OrvaneApp/window/WorkspaceOverview.h"
#include "OrvaneApp/window/WorkspaceOverview_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using overview_test::Fixture;
using platform::KeyEvent;
using platform::Point;
using platform::Rect;

constexpr uint16_t kEscapeKey = 9, kReturnKey = 36, kSpaceKey = 65, kUpKey = 111, kLeftKey = 113, kRightKey = 114, kDownKey = 116;

KeyEvent overviewKey(uint16_t code, uint32_t modifiers = 0) { return {code, "", "", modifiers, false, 0}; }

// The nearest frame whose centre lies more than a point ahead.
std::optional<size_t> nearest(const std::vector<Rect>& frames, size_t index, int dx, int dy) {
  auto centre = [](const Rect& r) { return Point{r.minX() + r.size.width / 2, r.minY() + r.size.height / 2}; };
  const Point from = centre(frames[index]);
  // Stays empty when nothing lies ahead, which the overview takes as no move.
  std::optional<size_t> best;
  double bestDistance = 0;
  for (size_t i = 0; i < frames.size(); ++i) {
    const Point to = centre(frames[i]);
    const double ahead = (to.x - from.x) * dx + (to.y - from.y) * dy;
    if (i == index || ahead <= 1) continue;
    // Sideways distance counts double: a frame 100 ahead and 10 aside scores 120 and beats one 130
    // straight ahead. On a tie the lower index stays.
    const double distance = ahead + 2 * std::abs((to.x - from.x) * dy + (to.y - from.y) * dx);
    if (!best || distance < bestDistance) {
      best = i;
      bestDistance = distance;
    }
  }
  return best;
}

// The reload after startDraft lays out tiles and handles for the draft, which the helpers below
// need. They take points in the overview and leave the conversion to an event to the fixture.
struct Input : Fixture {
  Input() {
    overview->setGridNeighbor(nearest);
    overview->startDraft();
    overview->reload();
  }
  void press(Point p) { overview->mouseDown(at(p)); }
  void drag(Point p) { overview->mouseDragged(at(p)); }
  void release(Point p) { overview->mouseUp(at(p)); }
};

TEST(WorkspaceOverviewPointer, AShortPressChoosesThePaneALongerOneLiftsIt) {
  Input f;
  const Point t2 = f.centre("t2");
  f.press(t2);
  // About 3.6 points in all, so the press stays pending and the release chooses the pane.
  f.drag({t2.x + 3, t2.y + 2});  // within 4 points
  f.release({t2.x + 3, t2.y + 2});
  ASSERT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_EQ(f.host->dismissals[0].choosing, f.view("t2"));
  EXPECT_FALSE(f.host->dismissals[0].discarding);

  const size_t i = *f.overview->tileIndex("t2");
  f.press(t2);
  f.drag({t2.x + 10, t2.y});
  EXPECT_TRUE(f.overview->miniatures()[i]->isLifted());
  EXPECT_DOUBLE_EQ(f.overview->miniatures()[i]->alpha(), 0.85);
  EXPECT_EQ(f.overview->miniatures()[i]->frame(), f.overview->tiles()[i].frame.offsetBy(10, 0));
  // Drop on the lower half of t4: below it, in workspace b.
  const Rect t4 = f.overview->tiles()[*f.overview->tileIndex("t4")].frame;
  // One point above the bottom edge is still inside t4 and in its lower half, so the target is the
  // place after it.
  const Point below{t4.minX() + 2, t4.maxY() - 1};
  // The drag has to come before the release, because the release drops on the target found by the
  // last drag.
  f.drag(below);
  ASSERT_TRUE(f.overview->dropTarget());
  EXPECT_FALSE(f.overview->dropBar().isHidden());
  f.release(below);
  EXPECT_TRUE(f.overview->dropBar().isHidden());
  EXPECT_FALSE(f.overview->isDragging());
  EXPECT_EQ(f.host->announced.back(), "Moved to column 1 of 1 in Build, pane 2 of 2 in its stack");
  // t2 has changed workspace, so the index taken earlier may now belong to another pane.
  const size_t moved = *f.overview->tileIndex("t2");
  EXPECT_EQ(f.overview->tiles()[moved].workspace, "b");
  EXPECT_FALSE(f.overview->miniatures()[moved]->isLifted());
  EXPECT_EQ(f.overview->miniatures()[moved]->alpha(), 1);
}

TEST(WorkspaceOverviewPointer, AClickOnEmptySpaceClosesRestoringFocus) {
  Input f;
  // This point lies outside the tiles and the handles; on either of them the press would start a
  // drag instead.
  f.press({1100, 700});
  ASSERT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_TRUE(f.host->dismissals[0].restoringFocus);
  EXPECT_EQ(f.host->dismissals[0].choosing, nullptr);
  EXPECT_FALSE(f.host->dismissals[0].discarding);
  // While closing nothing hits the overview.
  EXPECT_NE(f.overview->hitTest({5, 5}), nullptr);
  f.overview->animateClose({}, nullptr);
  EXPECT_EQ(f.overview->hitTest({5, 5}), nullptr);
}

TEST(WorkspaceOverviewPointer, AGapDragPreviewsThenResizes) {
  platform::TestClock clock;
  Input f;
  const auto handles = f.overview->handles();
  const Rect gap = handles[0].first;  // t1's trailing edge
  // The handle begins 3 points inside t1, so 6 points in is 3 past its edge.
  const Point on{gap.minX() + 6, gap.minY() + 5};
  // Hovering outlines only after a rest of 0.15 s.
  f.overview->mouseMoved(Fixture::at(on));
  EXPECT_TRUE(f.overview->outlined().empty());
  // Exactly the hover delay; the loop must then run for the timer to fire.
  clock.advance(std::chrono::milliseconds(150));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(f.overview->outlined(), (std::set<size_t>{0}));
  f.overview->mouseExited({});
  EXPECT_TRUE(f.overview->outlined().empty());

  const Rect before = f.overview->miniatures()[0]->frame();
  f.press(on);
  // A press outlines at once, without the delay that hovering has.
  EXPECT_EQ(f.overview->outlined(), (std::set<size_t>{0}));
  // A resize previews from the first movement; the 4 point threshold applies to panes alone.
  f.drag({on.x + 20, on.y});
  EXPECT_EQ(f.overview->miniatures()[0]->frame().size.width, before.size.width + 20);
  EXPECT_EQ(f.overview->draft()->at(0).columns[0].width, 800);  // not yet
  f.release({on.x + 20, on.y});
  // The layout is drawn at a tenth, so 20 points add 200 to the width of 800.
  EXPECT_EQ(f.overview->draft()->at(0).columns[0].width, 1000);
  EXPECT_EQ(f.host->announced.back(), "Column is 1000 points wide");
  EXPECT_TRUE(f.overview->outlined().empty());
}

TEST(WorkspaceOverviewKeys, ArrowsShowThenMoveTheSelectionWithoutWrapping) {
  Input f;
  // This press only reveals the selection, still on tile 0; the second one moves it to t2.
  f.overview->keyDown(overviewKey(kRightKey));
  EXPECT_TRUE(f.overview->showsSelection());
  EXPECT_EQ(f.overview->selection(), 0u);
  f.overview->keyDown(overviewKey(kRightKey));
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t2");
  f.overview->keyDown(overviewKey(kDownKey));
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t3");
  // Nothing lies below t3, so the selection stays.
  f.overview->keyDown(overviewKey(kDownKey));
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t3");
  f.overview->keyDown(overviewKey(kUpKey));
  f.overview->keyDown(overviewKey(kLeftKey));
  // The first Left goes from t2 to t1, and this one finds nothing further left.
  f.overview->keyDown(overviewKey(kLeftKey));
  EXPECT_EQ(f.overview->tiles()[f.overview->selection()].paneID, "t1");
  f.overview->keyDown(overviewKey(kReturnKey));
  ASSERT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_EQ(f.host->dismissals[0].choosing, f.view("t1"));
}

TEST(WorkspaceOverviewKeys, SpacePicksUpAndEscapePutsBackBeforeClosing) {
  Input f;
  // With a modifier Space does not pick up, and it does not dismiss either.
  f.overview->keyDown(overviewKey(kSpaceKey, platform::kModifierCommand));
  EXPECT_FALSE(f.overview->keyboardPick());
  f.overview->keyDown(overviewKey(kSpaceKey));
  ASSERT_TRUE(f.overview->keyboardPick());
  f.overview->keyDown(overviewKey(kEscapeKey));
  EXPECT_FALSE(f.overview->keyboardPick());
  EXPECT_EQ(f.host->announced.back(), "Put back");
  EXPECT_TRUE(f.host->dismissals.empty());
  // With the pick gone, the same key now closes and discards.
  f.overview->keyDown(overviewKey(kEscapeKey));
  ASSERT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_TRUE(f.host->dismissals[0].discarding);
  // Without a pick this takes the same way out as Escape, which makes it the second dismissal.
  f.overview->cancelOperation();
  EXPECT_TRUE(f.host->dismissals.back().discarding);
  // While closing, keys do nothing.
  f.overview->animateClose({}, nullptr);
  f.overview->keyDown(overviewKey(kReturnKey));
  // Still the two from before: Return was ignored and chose no pane.
  EXPECT_EQ(f.host->dismissals.size(), 2u);
}

TEST(WorkspaceOverviewKeys, APinchOutClosesOncePerGesture) {
  Input f;
  f.overview->magnify(0.1, true);
  EXPECT_TRUE(f.host->dismissals.empty());
  // The sum reaches 0.2 and closes. The 0.5 that follows belongs to the same gesture and must not
  // close again.
  f.overview->magnify(0.1, false);
  f.overview->magnify(0.5, false);
  EXPECT_EQ(f.host->dismissals.size(), 1u);
  EXPECT_TRUE(f.host->dismissals[0].restoringFocus);
  // A new gesture counts from 0, and 0.2 passes the threshold by itself.
  f.overview->magnify(0.2, true);
  EXPECT_EQ(f.host->dismissals.size(), 2u);
}

}  // namespace
}  // namespace orvane
