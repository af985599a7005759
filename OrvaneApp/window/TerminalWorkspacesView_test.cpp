/*
 * Drives a workspaces view inside a real window with fake canvases and a test clock, and checks
 * its list, its scroll switching and its overview. Host builds the window, appends one-terminal
 * workspaces through the view and records what the view reports back; Overview adds test doubles
 * for planning, draft rules and grid layout. Time passes when a test advances the clock, and work
 * that has fallen due runs when the test then drains the main loop, so both steps are needed
 * before a delayed result is checked. Scroll gestures are fed in as hand-made events whose phase
 * or timestamp decides where one gesture ends and the next begins.
 */
#include "OrvaneApp/window/TerminalWorkspacesView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/base/Uuid_test_util.h"
#include "OrvaneApp/ui/AmbientMotion.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"
#include "OrvaneApp/window/WorkspaceOverview_test_util.h"
#include "platform/dispatch/DispatchClock.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::View;
using workspaces_test::TestCanvas;

// A window with three workspaces of one terminal each ("a", "b", "c"),
// recording the view's callbacks in order.
struct Host {
  // Declared first, so it is constructed before the window and view and destroyed after them.
  platform::TestClock clock;
  TerminalWindow window{makeRect(0, 0, 1200, 800), WindowSettings{}, nullptr,
                        std::make_shared<window_test::TestChrome>()};
  std::shared_ptr<TerminalWorkspacesView> view = window_test::makeWorkspacesView(makeRect(0, 0, 1200, 800));
  // Kept in the order of appending, not the view's order, so canvases[2] still means the third one
  // added after a reorder or removal. Sharing ownership also lets a test inspect a canvas whose
  // workspace has gone.
  std::vector<std::shared_ptr<TestCanvas>> canvases;
  std::vector<std::string> events;
  int changes = 0;

  // The callbacks are installed after the first workspaces are appended, so those appends are not
  // recorded. A count of 0 leaves the view without a workspace.
  explicit Host(size_t count = 3) {
    window.setContentView(view);
    window.orderFront();
    for (size_t i = 0; i < count; ++i) add(std::string(1, char('a' + i)));
    view->onChange = [this] { ++changes; };
    view->onWorkspaceActivity = [this](const std::string& kind, const auto& workspace) {
      events.push_back(kind + " " + std::to_string(index(workspace)));
    };
  }
  std::shared_ptr<TestCanvas> add(const std::string& pane) {
    auto canvas = TestCanvas::with({{TestCanvas::pane(pane)}});
    canvases.push_back(canvas);
    view->append(canvas);
    return canvas;
  }
  // Looks the workspace up at the moment of the call; one that is not in the list gets the list's
  // size.
  size_t index(const std::shared_ptr<TerminalWorkspace>& workspace) const {
    const auto& all = view->workspaces();
    return size_t(std::find(all.begin(), all.end(), workspace) - all.begin());
  }
  std::shared_ptr<TerminalWorkspace> at(size_t i) const { return view->workspaces()[i]; }
  // One flag per workspace in the view's present order, true where its canvas is not hidden.
  std::vector<bool> shown() const {
    std::vector<bool> out;
    for (const auto& w : view->workspaces()) out.push_back(!w->canvas()->isHidden());
    return out;
  }
};

// After a fork both processes hold the same memory, so identifiers drawn from a generator's copied
// state would come out equal in child and parent.
TEST(TerminalWorkspacesList, NewIdentifiersCannotBeForetold) {
  const testing::ForkedDraws draws = testing::drawInAForkedChild(newWorkspaceID);
  // Stops the test here, because an empty draw from the child would also differ from the parent's
  // and pass the next check. 36 is the length of a UUID's text with its hyphens.
  ASSERT_EQ(draws.child.size(), 36u);
  EXPECT_NE(draws.child, draws.parent);
  // Parsing and printing again must give the same text, so the identifier is in the canonical
  // form.
  EXPECT_EQ(Uuid::parse(draws.parent).value_or(Uuid()).text(), draws.parent);
}

TEST(TerminalWorkspacesList, UnnamedWorkspacesAreNamedByTheirPlace) {
  Host h;
  const auto first = h.at(0);
  EXPECT_EQ(h.view->displayName(0), "Workspace 1");
  // Without a second argument the workspace goes to the end: a, b, c becomes b, c, a. The selected
  // c slides from index 2 to 1, which the title and the shown canvases below follow.
  EXPECT_TRUE(h.view->reorder(first));
  EXPECT_EQ(h.index(first), 2u);
  EXPECT_EQ(h.view->displayName(2), "Workspace 3");
  EXPECT_EQ(h.window.title(), "Workspace 2");  // the selected one moved up
  const int changes = h.changes;
  // Both calls return false, but they differ in reporting: placing a workspace before itself
  // leaves onChange alone, while sending the last one to the end still fires it once.
  EXPECT_FALSE(h.view->reorder(first, first));
  EXPECT_EQ(h.changes, changes);
  EXPECT_FALSE(h.view->reorder(first));  // already last
  EXPECT_EQ(h.changes, changes + 1);
  EXPECT_EQ(h.shown(), (std::vector<bool>{false, true, false}));
}

TEST(TerminalWorkspacesList, AppendingReportsOpenedThenSelected) {
  Host h(1);
  h.events.clear();
  h.add("z");
  EXPECT_EQ(h.events, (std::vector<std::string>{"workspace.opened 1", "workspace.selected 1"}));
  // Appending also moves the keyboard focus to the new workspace's pane.
  EXPECT_EQ(h.window.firstResponder(), h.canvases[1]->panes()[0].get());
  h.events.clear();
  const int changes = h.changes;
  // Neither call reports activity, and between them they fire onChange once.
  h.view->select(1);  // already selected
  h.view->select(7);  // out of range
  EXPECT_TRUE(h.events.empty());
  EXPECT_EQ(h.changes, changes + 1);
}

TEST(TerminalWorkspacesList, RemovingKeepsASelectionAndNeverTheLastWorkspace) {
  Host h;
  h.events.clear();
  h.view->remove(h.at(2));  // the selected, last one
  // The selection falls back to index 1 without a workspace.selected event; the close alone is
  // reported.
  EXPECT_EQ(h.events, (std::vector<std::string>{"workspace.closed 2"}));
  EXPECT_EQ(h.view->selectedIndex(), 1u);
  // Removal must shut the canvas down and close its previews exactly once, and take it out of the
  // view.
  EXPECT_EQ(h.canvases[2]->shutdowns, 1);
  EXPECT_EQ(h.canvases[2]->previewCloses, 1);
  EXPECT_EQ(h.canvases[2]->superview(), nullptr);
  const auto kept = h.view->selected();
  const int changes = h.changes;
  // The selected workspace stays the same while its index drops from 1 to 0, so an index kept
  // across a removal would point elsewhere.
  h.view->remove(h.at(0));  // before the selected one
  EXPECT_EQ(h.view->selected(), kept);
  EXPECT_EQ(h.view->selectedIndex(), 0u);
  EXPECT_EQ(h.changes, changes + 1);
  h.events.clear();
  h.view->remove(h.at(0));  // the only one
  EXPECT_EQ(h.view->workspaces().size(), 1u);
  EXPECT_TRUE(h.events.empty());
}

TEST(TerminalWorkspacesList, MovingTheOnlyPaneAwayRemovesItsWorkspace) {
  Host h;
  const auto pane = h.canvases[0]->panes()[0];
  // Held by pointer because the move empties workspace 0 and removes it, which shifts the
  // destination from index 1 to 0.
  const auto destination = h.at(1);
  EXPECT_TRUE(h.view->movePane(pane, destination));
  EXPECT_EQ(h.view->workspaces().size(), 2u);
  EXPECT_EQ(h.view->selected(), destination);
  EXPECT_EQ(h.canvases[1]->focusedPane(), pane);
  // A view that belongs to no workspace cannot be moved.
  EXPECT_FALSE(h.view->movePane(std::make_shared<View>(), destination));
}

TEST(TerminalWorkspacesList, DetachingAndInserting) {
  Host h(1);
  const auto only = h.at(0);
  // Unlike remove, detach takes out even the last workspace; the window then falls back to the
  // application's name as its title.
  h.view->detach(only);
  EXPECT_TRUE(h.view->workspaces().empty());
  EXPECT_FALSE(h.view->selected());
  EXPECT_EQ(h.window.title(), "Orvane");

  Host other(2);
  other.view->insert(only, std::make_shared<TerminalWorkspace>(TestCanvas::with({}), std::nullopt));
  EXPECT_EQ(other.index(only), 2u);  // before a stranger: at the end
  EXPECT_EQ(other.view->selected(), only);
  // The canvas now answers to the view that took it in, not to the one it was detached from.
  EXPECT_EQ(h.canvases[0]->host.holder.lock(), other.view);
  // Inserting before the first workspace puts the new one at index 0 and selects it.
  other.view->insert(std::make_shared<TerminalWorkspace>(TestCanvas::with({}), "new"), other.at(0));
  EXPECT_EQ(other.view->selectedIndex(), 0u);
  EXPECT_EQ(other.view->displayName(0), "new");
}

TEST(TerminalWorkspacesList, TitlesAreCleanedTrimmedAndCut) {
  Host h(1);
  // A title with nothing but white space clears the title, so the workspace goes back to being
  // named by its place.
  h.view->setTitle("  \t ", 0);
  EXPECT_FALSE(h.at(0)->title);
  h.view->setTitle(std::string(300, 'x'), 0);
  EXPECT_EQ(h.at(0)->title->size(), 256u);
  h.view->setTitle(" build\x1b ", 0);
  EXPECT_EQ(h.at(0)->title, "build");
  // Characters as a reader counts them: a letter with its combining accent
  // is one; a joiner and a line separator are dropped.
  std::string accented;
  // Each round adds one letter of three bytes and two code points. The 200 letters make 600 bytes
  // and 400 code points, so a limit of 256 counted in either would cut the title.
  for (int i = 0; i < 200; ++i) accented += "e\xcc\x81";
  h.view->setTitle(accented, 0);
  EXPECT_EQ(h.at(0)->title, accented);
  // The literal is split because a and b are hexadecimal digits and would otherwise be read as
  // part of the escape before them. The no-break space at the end goes too.
  h.view->setTitle("\xe2\x80\xa8" "a" "\xe2\x80\x8d" "b" "\xc2\xa0", 0);
  EXPECT_EQ(h.at(0)->title, "ab");
  h.view->setTitle(" build ", 0);
  EXPECT_EQ(h.window.title(), "build");
  // A name given to the window wins over the selected workspace's title until it is taken away
  // again.
  h.window.setWindowName("Mine");
  EXPECT_EQ(h.window.title(), "Mine");
  h.window.setWindowName(std::nullopt);
  EXPECT_EQ(h.window.title(), "build");
}

TEST(TerminalWorkspacesList, StatusRefreshesCoalesceWithinAThirtiethOfASecondOrTwiceWhatTheLastCost) {
  Host h(1);
  auto& canvas = *h.canvases[0];
  int before = canvas.controlUpdates;
  for (int i = 0; i < 10; ++i) h.view->scheduleStatusRefresh();
  // A thirtieth of a second is about 33.3 ms, so 34 ms is just past the delay. The ten requests
  // above end in one update.
  h.clock.advance(std::chrono::milliseconds(34));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(canvas.controlUpdates, before + 1);
  before = canvas.controlUpdates;
  h.view->scheduleStatusRefresh();
  // A refresh that happened by other means satisfies the pending request, so the timer adds no
  // second update.
  h.view->controlsDidRefresh();  // the canvas updated meanwhile
  h.clock.advance(std::chrono::milliseconds(34));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(canvas.controlUpdates, before);

  // A refresh that took 50 ms: the next one waits 100.
  const auto refreshed = canvas.host.controlsDidRefresh;
  // Advancing the clock inside the refresh makes it seem to take 50 ms. The view's own callback
  // still runs afterwards, since it is what ends the measured refresh.
  canvas.host.controlsDidRefresh = [&] {
    h.clock.advance(std::chrono::milliseconds(50));
    if (refreshed) refreshed();
  };
  h.view->scheduleStatusRefresh();
  h.clock.advance(std::chrono::milliseconds(34));
  platform::MainLoop::runUntilIdle();
  before = canvas.controlUpdates;
  h.view->scheduleStatusRefresh();
  h.clock.advance(std::chrono::milliseconds(34));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(canvas.controlUpdates, before);
  // 34 and 66 make 100 ms, twice the 50 ms that the last refresh cost.
  h.clock.advance(std::chrono::milliseconds(66));
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(canvas.controlUpdates, before + 1);
}

TEST(TerminalWorkspacesList, ThePullOutlineShowsTheTargetWidthByThePullsAmount) {
  Host h(1);
  h.view->sidebar().setFrame(makeRect(0, 0, 260, 800));
  h.view->toggleOverview();
  h.view->showSidebarPullOutline(60, 0.3, false);
  auto& outline = h.view->sidebarPullOutline();
  EXPECT_EQ(h.view->subviews().back().get(), &outline);  // above the overview
  // The outline lies 4 points inside each edge: a target width of 60 leaves 60 - 8 = 52, and a
  // height of 800 leaves 792.
  EXPECT_EQ(outline.frame(), makeRect(4, 4, 52, 792));
  EXPECT_NEAR(outline.alphaValue(), 0.48, 1e-12);
  h.view->showSidebarPullOutline(6, 0.7, false);
  // 6 - 8 would be negative, so the width stops at 0.
  EXPECT_EQ(outline.frame().size.width, 0);
  EXPECT_EQ(outline.alphaValue(), 1);
  h.view->showSidebarPullOutline(std::nullopt, 0, true);
  // Without a target width the outline fades out, and it is hidden when the 180 ms are over rather
  // than at once.
  EXPECT_FALSE(outline.isHidden());
  EXPECT_TRUE(outline.fading);
  h.clock.advance(std::chrono::milliseconds(180));
  platform::MainLoop::runUntilIdle();
  EXPECT_TRUE(outline.isHidden());
}

// Switching.

// Command, as this desktop gives it: Ctrl+Shift.
constexpr uint32_t kSwitch = TerminalWorkspacesView::kSwitchModifiers;

// Builds a precise scroll, for which the switching distance is 30 points. The timestamp can stay
// 0, because a scroll with a phase is reset by its began event and not by a pause. The vertical
// distance comes first here, though the event itself starts with the horizontal one.
WorkspaceScroll swipe(double dy, uint8_t phase = WorkspaceScroll::changed, double dx = 0) {
  return {dx, dy, true, kSwitch, 0, phase, WorkspaceScroll::none};
}

TEST(TerminalWorkspacesSwitching, ATrackpadSwipeSwitchesOnceAtThirtyPoints) {
  Host h;
  h.view->select(1);
  EXPECT_TRUE(h.view->handleWorkspaceScroll(swipe(-20, WorkspaceScroll::began)));
  EXPECT_TRUE(h.view->handleWorkspaceScroll(swipe(-9)));
  EXPECT_EQ(h.view->selectedIndex(), 1u);  // 29 points
  // The sum reaches -30, which is no longer below the threshold; a negative distance goes to the
  // later workspace. The further -60 is swallowed, as the gesture has already switched.
  EXPECT_TRUE(h.view->handleWorkspaceScroll(swipe(-1)));
  EXPECT_EQ(h.view->selectedIndex(), 2u);
  EXPECT_TRUE(h.view->handleWorkspaceScroll(swipe(-60)));
  EXPECT_EQ(h.view->selectedIndex(), 2u);
  WorkspaceScroll momentum = swipe(-5, WorkspaceScroll::none);
  momentum.momentumPhase = WorkspaceScroll::changed;
  // Momentum is consumed exactly when the gesture before it was claimed, so the content underneath
  // does not scroll on after a switch.
  EXPECT_TRUE(h.view->handleWorkspaceScroll(momentum));

  // The began phase drops the earlier claim, and the extra Option means the new gesture is not
  // claimed either.
  WorkspaceScroll shifted = swipe(40, WorkspaceScroll::began);
  shifted.modifierFlags |= platform::kModifierOption;
  EXPECT_FALSE(h.view->handleWorkspaceScroll(shifted));
  EXPECT_FALSE(h.view->handleWorkspaceScroll(momentum));  // momentum of an unclaimed scroll
  // Equal distances on both axes do not count as vertical. The next event of the same gesture is
  // clearly vertical, claims it late and, with 40 points, goes back from index 2 to 1.
  EXPECT_FALSE(h.view->handleWorkspaceScroll(swipe(10, WorkspaceScroll::began, 10)));
  EXPECT_TRUE(h.view->handleWorkspaceScroll(swipe(40, WorkspaceScroll::changed, 1)));
  EXPECT_EQ(h.view->selectedIndex(), 1u);
}

TEST(TerminalWorkspacesSwitching, WheelNotchesSwitchOncePerPauseWithoutWrapping) {
  Host h;
  // A wheel event without a phase: one notch reaches the distance of 1, and gestures are told
  // apart by pauses over 0.25 seconds. The notch at 10.2 follows after 0.2 and is swallowed; the
  // one at 10.5 follows after 0.3 and switches again.
  auto notch = [](double dy, double t) { return WorkspaceScroll{0, dy, false, kSwitch, t}; };
  EXPECT_TRUE(h.view->handleWorkspaceScroll(notch(1, 10.0)));
  EXPECT_EQ(h.view->selectedIndex(), 1u);
  EXPECT_TRUE(h.view->handleWorkspaceScroll(notch(1, 10.2)));
  EXPECT_EQ(h.view->selectedIndex(), 1u);
  EXPECT_TRUE(h.view->handleWorkspaceScroll(notch(1, 10.5)));
  EXPECT_EQ(h.view->selectedIndex(), 0u);
  EXPECT_TRUE(h.view->handleWorkspaceScroll(notch(1, 11.0)));  // no wrap to the last
  EXPECT_EQ(h.view->selectedIndex(), 0u);
  EXPECT_FALSE(h.view->handleWorkspaceScroll(WorkspaceScroll{0, 1, false, 0, 12.0}));
  // Super is the desktop's, and Ctrl alone the programs'.
  EXPECT_FALSE(h.view->handleWorkspaceScroll(WorkspaceScroll{0, 1, false, platform::kModifierCommand, 13.0}));
  EXPECT_FALSE(h.view->handleWorkspaceScroll(WorkspaceScroll{0, 1, false, platform::kModifierControl, 14.0}));
}

TEST(TerminalWorkspacesSwitching, ASlideShowsBothCanvasesUntilItEnds) {
  Host h;
  h.view->select(0, true);
  ASSERT_TRUE(h.view->isTransitioning());
  EXPECT_EQ(h.shown(), (std::vector<bool>{true, false, true}));
  // Ending the first slide hides canvas 2, so no more than the two canvases of the new slide are
  // visible.
  h.view->select(1, true);  // the running slide ends first
  EXPECT_EQ(h.shown(), (std::vector<bool>{true, true, false}));
  h.clock.advance(std::chrono::milliseconds(220));
  platform::MainLoop::runUntilIdle();
  EXPECT_FALSE(h.view->isTransitioning());
  EXPECT_EQ(h.shown(), (std::vector<bool>{false, true, false}));

  // The desktop asks for less motion: no slide.
  const AmbientMotion::System saved = AmbientMotion::system();
  AmbientMotion::system().reduceMotion = [] { return true; };
  h.view->select(2, true);
  EXPECT_FALSE(h.view->isTransitioning());
  AmbientMotion::system() = saved;
  h.view->select(1, true);
  // The canvas must end at the new bounds, not at a position worked out from the old height.
  h.view->setFrameSize({1000, 700});  // resizing ends the slide
  EXPECT_FALSE(h.view->isTransitioning());
  EXPECT_EQ(h.canvases[1]->frame().size, (platform::Size{1000, 700}));
}

// The overview.

// Moves for panes whose workspace differs; a workspace is changed when
// its column lists differ.
struct TestPlanner : WorkspaceArrangePlanner {
  WorkspaceArrangePlan plan(const OverviewDraft& draft, const OverviewDraft& live) const override {
    WorkspaceArrangePlan out;
    for (const auto& w : draft) {
      for (const auto& c : w.columns) {
        for (const auto& p : c.panes) {
          // A pane missing from the live state still yields a move, from "gone", so the view has
          // to cope with a move it cannot carry out.
          const auto now = overview_draft::location(live, p.first);
          const std::string from = now ? live[now->workspace].id : "gone";
          if (from != w.id) out.moves.push_back({p.first, from, w.id});
        }
      }
      auto same = std::find_if(live.begin(), live.end(), [&](const auto& l) { return l.id == w.id; });
      // The comparison is exact and includes the shares, so even a tiny difference is reported as
      // a change and the view decides whether to rebuild.
      if (same == live.end() || same->columns != w.columns) {
        out.changed.push_back(w.id);
        out.columns.emplace_back(w.id, w.columns);
      }
    }
    return out;
  }
};

// Sets the doubles before a test opens the overview or applies a draft. The counters show how
// often an arrangement was reported and what was logged.
struct Overview : Host {
  int arranged = 0;
  std::vector<std::string> logged;
  explicit Overview(size_t count = 3) : Host(count) {
    view->planner = std::make_shared<TestPlanner>();
    view->draftRules = std::make_shared<overview_test::TestDraftRules>();
    // The layout is held by a shared pointer, so copies of this callback work on one and the same
    // grid.
    view->gridLayout = [grid = std::make_shared<overview_test::TestGrid>()](auto& w, auto r, auto& m) {
      return (*grid)(w, r, m);
    };
    view->onArranged = [this](const auto&) { ++arranged; };
    view->logMessage = [this](const std::string& line) { logged.push_back(line); };
  }
};

TEST(TerminalWorkspacesOverview, OpeningAndClosingUnchangedAppliesNothing) {
  Overview h;
  h.view->toggleOverview();
  ASSERT_TRUE(h.view->overview());
  EXPECT_TRUE(h.canvases[2]->hidesTerminals);
  EXPECT_EQ(h.window.firstResponder(), h.view->overview().get());
  EXPECT_EQ(h.view->overview()->tiles().size(), 3u);
  // Taken after opening, so the comparison below covers the closing alone.
  const int changes = h.changes;
  h.view->toggleOverview();
  EXPECT_FALSE(h.view->overview());
  EXPECT_FALSE(h.view->closingOverview());  // not animated
  EXPECT_FALSE(h.canvases[2]->hidesTerminals);
  EXPECT_EQ(h.changes, changes);
  EXPECT_EQ(h.arranged, 0);
}

TEST(TerminalWorkspacesOverview, ApplyingMovesPanesAndDropsEmptiedWorkspaces) {
  Overview h;
  // Held by pointer, because dropping the emptied workspace shifts the indices.
  const auto c = h.at(2);
  OverviewDraft draft = h.view->arrangeSnapshot();
  // a's pane joins c; a pane that no longer exists is skipped and logged.
  draft[2].columns.push_back(draft[0].columns[0]);
  // The column was copied into c before this clears it; the other order would lose the pane from
  // the draft.
  draft[0].columns.clear();
  draft[1].columns[0].panes.push_back({"ghost", 0.5});
  const auto changed = h.view->applyArrangement(draft);
  EXPECT_EQ(h.view->workspaces().size(), 2u);
  EXPECT_EQ(h.canvases[2]->panes().size(), 2u);
  // b failed to rebuild but still has panes; a, emptied, is not reported.
  ASSERT_EQ(changed.size(), 2u);
  // The result keeps the order of the draft: b first, then c.
  EXPECT_EQ(changed[1], c);
  EXPECT_EQ(h.arranged, 2);
  EXPECT_EQ(h.logged, (std::vector<std::string>{"Orvane: the overview could not move a pane between workspaces",
                                                 "Orvane: the overview left a workspace as it was; its panes changed"}));
  EXPECT_FALSE(h.view->isApplyingArrangement());
}

TEST(TerminalWorkspacesOverview, AColumnKeepsItsTreeUnlessItsSharesMovedEnough) {
  Overview h(0);
  auto canvas = TestCanvas::with({{TestCanvas::pane("p"), TestCanvas::pane("q")}});
  h.view->append(canvas);
  OverviewDraft draft = h.view->arrangeSnapshot();
  // The planner reports this column as changed, yet the shift is small enough for the canvas to
  // keep its split tree.
  draft[0].columns[0].panes[0].second += 0.0004;
  h.view->applyArrangement(draft);
  EXPECT_EQ(canvas->reusedTrees, 1);
  draft[0].columns[0].panes = {{"p", 0.3}, {"q", 0.7}};
  h.view->applyArrangement(draft);
  // The count stays at 1 because the larger shift rebuilds the tree; the new split takes the first
  // pane's share, 0.3, as its ratio.
  EXPECT_EQ(canvas->reusedTrees, 1);
  ASSERT_EQ(canvas->ratios.size(), 3u);  // the split, then its two leaves
  EXPECT_DOUBLE_EQ(canvas->ratios[0], 0.3);
  EXPECT_EQ(h.arranged, 2);
}

TEST(TerminalWorkspacesOverview, AnimatedCloseKeepsTheOverviewUntilItsMotionEnds) {
  Overview h;
  // With this set the overview opens and closes in motion; the tests above leave it alone and see
  // an immediate close.
  for (auto& canvas : h.canvases) canvas->animating = true;
  h.view->toggleOverview();
  ASSERT_TRUE(h.view->overview()->isAnimating());
  h.view->dismissOverview(true, nullptr, false);
  ASSERT_TRUE(h.view->closingOverview());
  EXPECT_TRUE(h.canvases[2]->fadesTerminals);
  // While closing, the overview stays in the view tree and the canvas fades its terminals.
  EXPECT_NE(h.view->closingOverview()->superview(), nullptr);
  // Ends the motion at once, without the clock moving, and clears both the closing overview and
  // the fade.
  h.view->endOverview();
  EXPECT_FALSE(h.view->closingOverview());
  EXPECT_FALSE(h.canvases[2]->fadesTerminals);

  // Without restoring focus or a chosen pane the close is not animated.
  h.view->toggleOverview();
  h.view->dismissOverview(false, nullptr, false);
  EXPECT_FALSE(h.view->closingOverview());

  // Nor is anything while the desktop asks for less motion.
  const AmbientMotion::System saved = AmbientMotion::system();
  AmbientMotion::system().reduceMotion = [] { return true; };
  h.view->toggleOverview();
  EXPECT_FALSE(h.view->overview()->isAnimating());
  h.view->dismissOverview(true, nullptr, false);
  EXPECT_FALSE(h.view->closingOverview());
  AmbientMotion::system() = saved;
}

}  // namespace
}  // namespace orvane
