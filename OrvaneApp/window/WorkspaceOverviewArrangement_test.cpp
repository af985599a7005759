/*
 * Exercises arranging in the workspace overview: queries on a draft, the keyboard pick, the spoken
 * descriptions, and resizing by handle or chord. A typical test builds a Fixture, calls arrange()
 * with the pane to start from, sends keys or direct calls, then reads the overview's state and
 * what the fixture's host recorded in announced and beeps. The expected values rest on one shared
 * layout: workspace a, titled Workspace 1, holds t1 alone and then t2 above t3, while workspace b,
 * titled Build, holds t4. Tiles and miniatures share an index in that order, so a change to the
 * fixture's layout shifts the indices and texts expected here.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/window/WorkspaceOverview.h"
#include "OrvaneApp/window/WorkspaceOverview_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using overview_test::Fixture;
using overview_test::terminal;
using platform::KeyEvent;
using platform::makeRect;
using platform::Rect;

constexpr uint16_t kEscape = 9, kSpace = 65, kUp = 111, kLeft = 113, kRight = 114, kDown = 116;
// One of the two chords that handleArrangeKey accepts; the other is Control, Shift and Option
// together.
constexpr uint32_t kOptionCommand = platform::kModifierOption | platform::kModifierCommand;

KeyEvent key(uint16_t code, uint32_t modifiers = 0) { return {code, "", "", modifiers, false, 0}; }

TEST(OverviewDraftQueries, StopsSlotsAndTargets) {
  const OverviewDraft draft{{"a", 1000, {{"a0", 800, false, {{"p", 1.0}}}, {"a1", 800, false, {{"q", 0.5}, {"r", 0.5}}}}},
                            {"empty", 1000, {}},
                            {"b", 1000, {{"b0", 800, false, {{"s", 1.0}}}}}};
  // A workspace with n columns yields 2n + 1 stops, gap and column in turn, so two columns give 5
  // and one column gives 3. The flag in a stop is true for a gap, and its number counts gaps or
  // columns from 0 within that workspace.
  const auto stops = overview_draft::stops(draft);
  ASSERT_EQ(stops.size(), 8u);  // a: g0 c0 g1 c1 g2; b: g0 c0 g1; "empty" offers none
  EXPECT_EQ(stops[3], (OverviewDraftStop{"a", false, 1}));
  EXPECT_EQ(stops[5], (OverviewDraftStop{"b", true, 0}));
  // Two panes leave three slots: above q, between q and r, and below r. A gap would open a new
  // column, so it has no slots and counts 0.
  EXPECT_EQ(overview_draft::slotCount(draft, stops[3]), 3u);
  EXPECT_EQ(overview_draft::slotCount(draft, stops[2]), 0u);
  // The pair is an index into the stops and a slot: r is in stop 3, a's second column, with one
  // pane above it.
  EXPECT_EQ(overview_draft::start(draft, "r"), (std::pair<size_t, size_t>{3, 1}));
  // Slot 2 lies past the last pane, so it is expressed as after r, with the flag true. Slot 0 is
  // expressed as before q, with the flag false.
  EXPECT_EQ(overview_draft::target(draft, stops[3], 2),
            (OverviewDraftTarget{OverviewDraftTarget::Kind::stack, "a", 0, "r", true}));
  EXPECT_EQ(overview_draft::target(draft, stops[3], 0),
            (OverviewDraftTarget{OverviewDraftTarget::Kind::stack, "a", 0, "q", false}));
  // A stop that names a workspace the draft does not hold gives no target.
  EXPECT_EQ(overview_draft::target(draft, {"gone", true, 0}, 0), std::nullopt);
}

TEST(WorkspaceOverviewDraft, StartRemembersTheFocusAndEndReturnsTheFollowedDraft) {
  Fixture f;
  // The focus has to be set before startDraft, which takes it down for arrangeStartFocus.
  f.host->focused = f.view("t3").get();
  f.overview->startDraft();
  EXPECT_EQ(f.overview->arrangeStartFocus(), f.view("t3"));
  f.overview->setDraft(OverviewDraft{});  // a second start keeps the draft there is
  f.overview->startDraft();
  EXPECT_TRUE(f.overview->draft()->empty());
  f.overview->setDraft(f.host->arrangeSnapshot());
  f.overview->reload();
  // A press that has not moved yet already counts as dragging, because mouseDown stores a pending
  // drag while there is a draft. endDraft has to clear it.
  f.overview->mouseDown(Fixture::at(f.centre("t1")));
  ASSERT_TRUE(f.overview->isDragging());
  // t9 replaces t4 in the host with no reload afterwards, so endDraft itself must bring the draft
  // into line with the host before returning it.
  f.host->workspaces[1].columns[0].panes = {terminal("t9")};
  const auto ended = f.overview->endDraft();
  ASSERT_TRUE(ended);
  EXPECT_FALSE(f.overview->isArranging());
  EXPECT_FALSE(f.overview->isDragging());
  EXPECT_FALSE(overview_draft::location(*ended, "t4"));
  EXPECT_TRUE(overview_draft::location(*ended, "t9"));
  // The draft was handed over by the first call, so a second one has nothing to return.
  EXPECT_FALSE(f.overview->endDraft());
  EXPECT_TRUE(f.overview->handles().empty());
}

TEST(WorkspaceOverviewPick, PickingUpAndDroppingAtOncePutsItBack) {
  Fixture f;
  f.arrange("t2");
  // Taken by value, since the comparison after the drop must not follow changes to the live draft.
  const OverviewDraft before = *f.overview->draft();
  EXPECT_TRUE(f.overview->handlePickKey(key(kSpace)));
  ASSERT_TRUE(f.overview->keyboardPick());
  EXPECT_EQ(f.overview->hint().mode(), OverviewHintView::Mode::picking);
  EXPECT_TRUE(f.overview->miniatures()[1]->isLifted());
  EXPECT_EQ(f.host->announced.back(),
            "Picked up title t2. Left and Right step through the gaps and columns, Up and Down through a column's "
            "places. Space drops it; Escape puts it back.");
  // No step was taken, so the drop is reported as a return and not as a move, and the draft has to
  // come out equal to the copy.
  f.overview->handlePickKey(key(kSpace));
  EXPECT_TRUE(f.overview->dropBar().isHiddenOrHasHiddenAncestor());
  EXPECT_EQ(f.host->announced.back(), "Put back");
  EXPECT_EQ(*f.overview->draft(), before);
  EXPECT_FALSE(f.overview->keyboardPick());
  EXPECT_EQ(f.overview->hint().mode(), OverviewHintView::Mode::browsing);
  EXPECT_FALSE(f.overview->miniatures()[1]->isLifted());
  // Space with a modifier is not a pick-up.
  EXPECT_FALSE(f.overview->handlePickKey(key(kSpace, platform::kModifierShift)));
}

TEST(WorkspaceOverviewPick, StepsThroughGapsAndColumnsAnnouncingEachPlace) {
  Fixture f;
  f.arrange("t2");
  // t2 starts in the second column, stop 3 of workspace a, at slot 0. The three Left presses below
  // walk through stops 2, 1 and 0, and slot 0 is why the column in between reads as above t1.
  f.overview->pickUp();
  const std::vector<std::string> expected{"A column of its own, between columns 1 and 2, in Workspace 1",
                                          "Above title t1, in Workspace 1", "A column of its own, first, in Workspace 1"};
  for (const std::string& text : expected) {
    f.overview->handlePickKey(key(kLeft));
    EXPECT_EQ(f.host->announced.back(), text);
  }
  const size_t spoken = f.host->announced.size();
  // The pick already stands at the first stop. The step is refused with a beep and no
  // announcement, and the bar stays visible where it was.
  f.overview->handlePickKey(key(kLeft));
  EXPECT_EQ(f.host->beeps, 1);
  EXPECT_EQ(f.host->announced.size(), spoken);
  EXPECT_EQ(f.overview->dropBar().alpha, 1.0);
  EXPECT_FALSE(f.overview->dropBar().isHidden());

  // Right past workspace a's last gap reaches workspace b's first gap.
  for (int i = 0; i < 4; ++i) f.overview->handlePickKey(key(kRight));
  // Four steps from stop 0 end at stop 4, the gap after a's second column, hence gap number 2.
  EXPECT_EQ(f.overview->keyboardPick()->stop, (OverviewDraftStop{"a", true, 2}));
  f.overview->handlePickKey(key(kRight));
  EXPECT_EQ(f.overview->keyboardPick()->stop, (OverviewDraftStop{"b", true, 0}));
  EXPECT_EQ(f.host->announced.back(), "A column of its own, first, in Build");
  f.overview->handlePickKey(key(kUp));  // a gap has no places
  EXPECT_EQ(f.host->beeps, 2);

  // This enters t4's column with the slot still 0, so the drop puts t2 above t4, as pane 1 of 2.
  f.overview->handlePickKey(key(kRight));
  f.overview->handlePickKey(key(kSpace));
  EXPECT_EQ(f.host->announced.back(), "Moved to column 1 of 1 in Build, pane 1 of 2 in its stack");
  EXPECT_EQ(overview_draft::location(*f.overview->draft(), "t2")->workspace, 1u);
  // The tiles are rebuilt by the drop as well. The index is looked up again because t2 no longer
  // comes second.
  EXPECT_EQ(f.overview->tiles()[*f.overview->tileIndex("t2")].workspace, "b");
}

TEST(WorkspaceOverviewPick, PlacesBesideThePaneItselfAreNoChange) {
  Fixture f;
  f.arrange("t1");  // alone in its column
  f.overview->pickUp();
  // The first argument of movePick steps through stops and the second through slots. A new column
  // just before t1's own would leave the order as it is, so the place is announced as no change
  // and the bar is drawn faint.
  f.overview->movePick(-1, 0);
  EXPECT_EQ(f.host->announced.back(), "Where it is");
  EXPECT_EQ(f.overview->dropBar().alpha, 0.35);
  f.overview->endPick();

  f.overview->select(*f.overview->tileIndex("t3"));
  f.overview->pickUp();
  // t3 is the second pane and starts at slot 1. Slot 2 is directly below it, which would not move
  // it.
  f.overview->handlePickKey(key(kDown));  // just below itself
  EXPECT_EQ(f.host->announced.back(), "Where it is");
  EXPECT_FALSE(f.overview->dropBar().isHidden());
  EXPECT_EQ(f.overview->dropBar().alpha, 0.35);
  f.overview->handlePickKey(key(kDown));  // slot 2 is the column's last
  EXPECT_EQ(f.host->beeps, 1);
  // From slot 2 the first Up returns to slot 1, just above t3 itself, and the second reaches slot
  // 0, above t2.
  f.overview->handlePickKey(key(kUp));
  f.overview->handlePickKey(key(kUp));
  EXPECT_EQ(f.host->announced.back(), "Above title t2, in Workspace 1");
  // Onto a column of one pane, slot 2 is limited to 1: below it.
  f.overview->movePick(0, 1);
  // Two steps down bring the slot from 0 to 2, the highest a column of two panes allows.
  f.overview->movePick(0, 1);
  // The three steps are a's last gap, b's first gap and b's column. The gaps leave the slot alone;
  // it is limited on entering the column, where one pane allows slots 0 and 1.
  for (int i = 0; i < 3; ++i) f.overview->movePick(1, 0);
  EXPECT_EQ(f.overview->keyboardPick()->slot, 1u);
  EXPECT_EQ(f.host->announced.back(), "Below title t4, in Build");
  // A key without a meaning during a pick beeps and leaves the pick in place, so the Escape below
  // still has something to put back.
  f.overview->handlePickKey(key(42));  // any other key
  EXPECT_EQ(f.host->beeps, 2);
  f.overview->handlePickKey(key(kEscape));
  EXPECT_EQ(f.host->announced.back(), "Put back");
  EXPECT_FALSE(f.overview->keyboardPick());
}

TEST(WorkspaceOverviewPick, ARebuildKeepsTheStopOrEndsThePickWhenThePaneIsGone) {
  Fixture f;
  f.arrange("t3");
  f.overview->pickUp();
  // Moves from slot 1 to slot 2, below t3, and marks the pick as moved.
  f.overview->movePick(0, 1);
  // t2 closes: the column keeps its stop, and the slot stays until a step.
  f.host->workspaces[0].columns[1].panes.erase(f.host->workspaces[0].columns[1].panes.begin());
  f.overview->reload();
  ASSERT_TRUE(f.overview->keyboardPick());
  // With t2 gone the column offers slots 0 and 1, yet the stored slot is still 2. Code that reads
  // the slot after a rebuild must not assume it is within range.
  EXPECT_EQ(f.overview->keyboardPick()->slot, 2u);
  EXPECT_TRUE(f.overview->keyboardPick()->moved);
  // Now t3 itself is gone, so the reload has no pane left to carry and returns the hint to
  // browsing.
  f.host->workspaces[0].columns[1].panes.clear();
  f.overview->reload();
  EXPECT_FALSE(f.overview->keyboardPick());
  EXPECT_EQ(f.overview->hint().mode(), OverviewHintView::Mode::browsing);
}

TEST(WorkspaceOverviewDescribe, NamesNewColumnsByTheirPlace) {
  Fixture f;
  // Four columns of one pane each give a first, a last and several inner gaps to name.
  f.overview->setDraft(OverviewDraft{{"a", 1000, {{"c0", 100, false, {{"t1", 1}}}, {"c1", 100, false, {{"t2", 1}}},
                                                  {"c2", 100, false, {{"t3", 1}}}, {"c3", 100, false, {{"t4", 1}}}}}});
  f.overview->reload();
  using Kind = OverviewDraftTarget::Kind;
  // The index is the gap before that column, counted from 0, while the text counts columns from 1.
  // Gap 2 thus lies between columns 2 and 3, and gap 4, equal to the number of columns, comes
  // last.
  EXPECT_EQ(f.overview->describe(OverviewDraftTarget{Kind::newColumn, "a", 2, {}, false}),
            "A column of its own, between columns 2 and 3, in Workspace 1");
  EXPECT_EQ(f.overview->describe(OverviewDraftTarget{Kind::newColumn, "a", 4, {}, false}),
            "A column of its own, last, in Workspace 1");
  EXPECT_EQ(f.overview->describe(OverviewDraftTarget{Kind::newColumn, "zz", 0, {}, false}), "");
  // This overload takes a pane ID. A pane alone in its column gets no part about its place in the
  // stack.
  EXPECT_EQ(f.overview->describe("t3"), "column 3 of 4 in Workspace 1");
  EXPECT_EQ(f.overview->describe("nope"), "");
}

// Resizing.

TEST(WorkspaceOverviewHandles, OneColumnHandleEachAndADividerPerStackedPair) {
  Fixture f;
  EXPECT_TRUE(f.overview->handles().empty());
  f.arrange("t1");
  const auto handles = f.overview->handles();
  ASSERT_EQ(handles.size(), 4u);  // t1 column, t2/t3 column and divider, t4 column
  const auto& tiles = f.overview->tiles();
  const Rect t1 = tiles[0].frame;
  // The strip begins 3 points inside the tile and is 12 wide, so it covers from 3 points before
  // the column's edge to 9 points past it.
  EXPECT_EQ(handles[0].first, makeRect(t1.maxX() - 3, t1.minY(), 12, t1.size.height));
  using Kind = WorkspaceOverview::Handle::Kind;
  EXPECT_EQ(handles[2].second, (WorkspaceOverview::Handle{Kind::divider, "a:1", {1, 2}, 0}));
  const Rect upper = tiles[1].frame;
  const Rect lower = tiles[2].frame;
  // The divider reaches 3 points into the pane above and 3 into the one below, which is where the
  // extra 6 in height comes from.
  EXPECT_EQ(handles[2].first,
            makeRect(upper.minX(), upper.maxY() - 3, upper.size.width, lower.minY() - upper.maxY() + 6));
  EXPECT_EQ(f.overview->handle({t1.maxX() + 2, t1.minY() + 5}), handles[0].second);
  // A column's gap resizes left and right, a divider up and down.
  const auto cursors = f.overview->cursorRects();
  ASSERT_EQ(cursors.size(), 4u);
  EXPECT_EQ(makeRect(cursors[2].x, cursors[2].y, cursors[2].width, cursors[2].height), handles[2].first);
  EXPECT_EQ(cursors[0].cursor, platform::Cursor::resizeLeftRight);
  EXPECT_EQ(cursors[2].cursor, platform::Cursor::resizeUpDown);
  // A point well inside a tile must hit no handle, or a press there would resize instead of
  // picking the pane.
  EXPECT_FALSE(f.overview->handle({t1.minX() + 5, t1.minY() + 5}));
}

TEST(WorkspaceOverviewHandles, AColumnDragPreviewsWidthAndShiftsItsWorkspaceOnly) {
  Fixture f;
  f.arrange("t1");
  std::vector<Rect> frames;
  // The frames are copied before anything moves. Both resize calls measure their offset from
  // these, not from where a previous preview left the miniatures.
  for (const auto& t : f.overview->tiles()) frames.push_back(t.frame);
  const auto column = f.overview->handles()[0].second;
  // Drawn at a tenth of its width: 30 drawn points are 300 of the column.
  const auto [draft, description] = f.overview->resized(column, {30, 0}, frames, *f.overview->draft());
  EXPECT_EQ(description, "Column is 1100 points wide");
  EXPECT_EQ(draft[0].columns[0].width, 1100);
  f.overview->previewResize(column, {30, 0}, frames, *f.overview->draft());
  const auto& minis = f.overview->miniatures();
  EXPECT_EQ(minis[0]->frame(), (Rect{frames[0].origin, {frames[0].size.width + 30, frames[0].size.height}}));
  EXPECT_EQ(minis[1]->frame(), frames[1].offsetBy(30, 0));
  EXPECT_EQ(minis[3]->frame(), frames[3]);  // another workspace
  // resized works on a copy and previewResize touches the miniatures, so the overview's own draft
  // keeps its width of 800 until a release.
  EXPECT_EQ(f.overview->draft()->at(0).columns[0].width, 800);

  const auto divider = f.overview->handles()[2].second;
  f.overview->previewResize(divider, {0, 12}, frames, *f.overview->draft());
  // The pane above grows by the 12 points and the top of the one below moves down by as much.
  // Fractions are involved, hence the tolerance.
  EXPECT_NEAR(minis[1]->frame().size.height, frames[1].size.height + 12, 1e-9);
  EXPECT_NEAR(minis[2]->frame().minY(), frames[2].minY() + 12, 1e-9);
  // A handle whose column has gone changes nothing.
  WorkspaceOverview::Handle gone{WorkspaceOverview::Handle::Kind::column, "zz", {0}, 0};
  EXPECT_EQ(f.overview->resized(gone, {30, 0}, frames, *f.overview->draft()).second, std::nullopt);
}

TEST(WorkspaceOverviewArrangeKeys, ResizeTheSelectedColumnOrMoveItsDivider) {
  // Declared before the fixture, so it is destroyed after it.
  platform::TestClock clock;
  Fixture f;
  f.arrange("t2");
  // Modifiers must match a chord exactly: one too many is refused, and so are Command alone and
  // Control with Shift but no Option.
  EXPECT_FALSE(f.overview->handleArrangeKey(key(kRight, kOptionCommand | platform::kModifierShift)));
  EXPECT_FALSE(f.overview->handleArrangeKey(key(kRight, platform::kModifierCommand)));
  EXPECT_FALSE(f.overview->handleArrangeKey(key(kRight, platform::kModifierControl | platform::kModifierShift)));
  EXPECT_TRUE(f.overview->handleArrangeKey(key(kRight, kOptionCommand)));
  EXPECT_EQ(f.host->announced.back(), "Column 2 is 840 points wide");
  EXPECT_TRUE(f.overview->handleArrangeKey(
      key(kLeft, platform::kModifierControl | platform::kModifierShift | platform::kModifierOption)));
  EXPECT_EQ(f.host->announced.back(), "Column 2 is 800 points wide");
  EXPECT_TRUE(f.overview->handleArrangeKey(key(kRight, kOptionCommand)));
  // The outline covers both panes of the column, not just the selected one, and goes out by a
  // timer that the clock below moves past.
  EXPECT_EQ(f.overview->outlined(), (std::set<size_t>{1, 2}));
  EXPECT_TRUE(f.overview->miniatures()[2]->isHighlighted());
  clock.advance(std::chrono::milliseconds(400));
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(f.overview->outlined().empty());

  f.overview->select(*f.overview->tileIndex("t3"));  // the last of two panes
  // Down moves the divider, whichever pane is selected. t3 lies below it and shrinks from 50 to 45
  // percent; t2 then grows from 55 to 60 by the same key.
  EXPECT_TRUE(f.overview->handleArrangeKey(key(kDown, kOptionCommand)));
  EXPECT_EQ(f.host->announced.back(), "The pane is 45 percent of its column");
  f.overview->select(*f.overview->tileIndex("t2"));
  f.overview->handleArrangeKey(key(kDown, kOptionCommand));
  EXPECT_EQ(f.host->announced.back(), "The pane is 60 percent of its column");

  const size_t spoken = f.host->announced.size();
  f.overview->select(*f.overview->tileIndex("t1"));  // alone in its column
  // The chord is consumed even though a lone pane has no divider to move; the beep tells the user.
  EXPECT_TRUE(f.overview->handleArrangeKey(key(kUp, kOptionCommand)));
  EXPECT_EQ(f.host->beeps, 1);
  // Each press takes 40 points off, so 18 presses bring 800 down to 80. The 19th is refused with a
  // beep, which is why there are 18 new announcements.
  for (int i = 0; i < 19; ++i) f.overview->handleArrangeKey(key(kLeft, kOptionCommand));
  EXPECT_EQ(f.overview->draft()->at(0).columns[0].width, 80);
  EXPECT_EQ(f.host->beeps, 2);  // the last press met the limit
  EXPECT_EQ(f.host->announced.size(), spoken + 18);

  f.overview->pickUp();
  const OverviewDraft picked = *f.overview->draft();
  // During a pick the chord is still consumed, but it must not change the draft under the carried
  // pane.
  EXPECT_TRUE(f.overview->handleArrangeKey(key(kRight, kOptionCommand)));
  EXPECT_EQ(*f.overview->draft(), picked);
}

}  // namespace
}  // namespace orvane
