/*
 * Splits, stacks and closes panes through a real delegate and checks what is left on the canvas.
 * Each test builds its own PaneDesk, sends it commands, and then reads the pane and column counts,
 * the beeps and alerts of the application, and the history of closed items. The tests that ask for
 * a pending session save cancel the saver first, so that a pending one can only come from the
 * command under test. Closes that arrive while a question is open are played by a whileAsking
 * callback, which runs inside the question.
 */
#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/preview/PreviewView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// A window whose one workspace holds terminal `a`, started in /tmp.
struct PaneDesk : RealDesk {
  // Members are initialised in the order they are declared: the canvas is read from the window and
  // the terminal from the canvas, so these three lines can't be reordered.
  std::shared_ptr<TerminalWindow> w = window("/tmp");
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::shared_ptr<TerminalView> a = canvas->terminalFaces().at(0);

  // Panes count through the columns from left to right, and from top to bottom within one. The
  // index must hold a terminal, because the result is dereferenced.
  TerminalView& at(size_t index) const { return *canvas->paneFaces().at(index)->asTerminal(); }
  // A pane in no column gives -1, which equals no real column index, so a comparison with an
  // expected column fails instead of throwing.
  int column(const DelegatePane& pane) const { return canvas->columnIndexContaining(pane).value_or(-1); }
};

TEST(AppDelegatePanes, SplitDownAndUpInheritDirectoryAndZoom) {
  PaneDesk d;
  d.a->setZoomFactor(1.5);
  // Building the desk may already have asked for a save; without this the check for a pending one
  // below would prove nothing about the split.
  d.delegate->sessionSaver().cancel();
  d.delegate->paneCommands().split(*d.a, PLINKET_SPLIT_DIRECTION_DOWN);
  ASSERT_EQ(d.canvas->paneCount(), 2);
  EXPECT_EQ(d.canvas->columnCount(), 1u);
  TerminalView& below = d.at(1);
  EXPECT_NE(&below, d.a.get());
  EXPECT_EQ(below.workingDirectory(), "/tmp");
  EXPECT_EQ(below.zoomFactor(), 1.5);
  EXPECT_NE(below.surface(), nullptr);
  EXPECT_TRUE(d.savePending());

  // Splits the first terminal again, not the new one. The new pane goes in directly above it, so
  // the column reads new, a, below.
  d.delegate->paneCommands().split(*d.a, PLINKET_SPLIT_DIRECTION_UP);
  ASSERT_EQ(d.canvas->paneCount(), 3);
  EXPECT_EQ(d.canvas->columnCount(), 1u);
  EXPECT_NE(&d.at(0), d.a.get()) << "above the split terminal";
  EXPECT_EQ(&d.at(1), d.a.get());
  EXPECT_EQ(&d.at(2), &below);
}

TEST(AppDelegatePanes, RefusedSplitsBeepAndChangeNothing) {
  PaneDesk d;
  // A column takes as many stacked panes as a saved layout can hold.
  while (d.application->beeps == 0 && d.canvas->paneCount() <= TerminalSession::maximumPaneDepth + 1)
    d.delegate->paneCommands().split(*d.a, PLINKET_SPLIT_DIRECTION_DOWN);
  // The loop stops at the first refusal. Its bound on the count is there for the case that none
  // comes: the column would then grow to maximumPaneDepth + 2 panes and end the loop with no beep,
  // failing here instead of hanging.
  EXPECT_EQ(d.application->beeps, 1) << "too deep";
  const int panes = d.canvas->paneCount();
  EXPECT_EQ(panes, TerminalSession::maximumPaneDepth + 1);

  // The window's terminal is on a canvas, but the window leaves the registry for the length of one
  // split. That separates "in no listed window" from "on no canvas", which the stray terminal
  // covers.
  auto other = d.window();
  d.delegate->sessionSaver().cancel();
  d.delegate->paneCommands().split(*d.stray(), PLINKET_SPLIT_DIRECTION_DOWN);
  d.delegate->registry().remove(*other);
  d.delegate->paneCommands().split(*other->terminalViews().at(0), PLINKET_SPLIT_DIRECTION_DOWN);
  d.delegate->registry().add(other);
  // One beep from the full column and one from each of the two splits since make three.
  EXPECT_EQ(d.application->beeps, 3) << "on no canvas, in no listed window";
  EXPECT_EQ(d.canvas->paneCount(), panes);
  EXPECT_EQ(other->terminalViews().size(), 1u);
  EXPECT_FALSE(d.savePending());
}

TEST(AppDelegatePanes, SplitRightIsANewColumnBesideTheTerminal) {
  PaneDesk d;
  // Left and right splits add a column, unlike up and down, which stay in the column of the split
  // terminal.
  d.delegate->paneCommands().split(*d.a, PLINKET_SPLIT_DIRECTION_RIGHT);
  ASSERT_EQ(d.canvas->columnCount(), 2u);
  TerminalView& added = d.at(1);
  EXPECT_EQ(d.column(*d.a), 0);
  EXPECT_EQ(d.column(added), 1);
  EXPECT_EQ(added.workingDirectory(), "/tmp");
  // Same zoom as a, which has a surface: its own measure of the new
  // terminals' columns.
  const double width = d.a->measuredTerminalSize(static_cast<int>(d.delegate->newPaneSize().newTerminalColumns())).width;
  // Rules out that the comparison below passes because both widths are zero.
  EXPECT_GT(width, 0);
  EXPECT_EQ(d.canvas->columnWidth(1), width);

  // The column added on the left takes index 0 and pushes the split terminal from column 0 to 1.
  // Its width follows the same measure as the one on the right.
  d.delegate->paneCommands().split(*d.a, PLINKET_SPLIT_DIRECTION_LEFT);
  ASSERT_EQ(d.canvas->columnCount(), 3u);
  EXPECT_EQ(d.column(*d.a), 1) << "a new column left of it";
  EXPECT_EQ(d.canvas->columnWidth(0), width);
}

TEST(AppDelegatePanes, NewColumnBesideAPreview) {
  PaneDesk d;
  const auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  preview->setZoomFactor(2);
  // Only the preview stays on the canvas, so there is no terminal whose directory the new one
  // could take, and the starting directory has to be used. The zoom still comes from the preview.
  ASSERT_TRUE(d.w->removeDelegatePane(*d.a));
  d.delegate->paneCommands().addColumn(*preview, true);
  ASSERT_EQ(d.canvas->columnCount(), 2u);
  TerminalView& added = d.at(1);
  EXPECT_EQ(d.column(added), 1);
  EXPECT_EQ(added.workingDirectory(), d.commands->startingDirectory()) << "no terminal on the canvas";
  EXPECT_EQ(added.zoomFactor(), 2);
  // 80 columns of the default font's estimated cells at zoom 2.
  const CellMetrics cell = d.delegate->newPaneSize().cell(2, d.delegate->newPaneSize().backingScale(d.canvas.get()));
  EXPECT_EQ(d.canvas->columnWidth(1), 80 * cell.width + cell.padding);

  while (!d.canvas->isFull()) d.preview(*d.canvas);
  // The canvas is filled with previews, so this refusal is about the whole canvas and not about
  // the depth of one column.
  const int full = d.canvas->paneCount();
  d.delegate->paneCommands().addColumn(*preview, true);
  EXPECT_EQ(d.application->beeps, 1);
  EXPECT_EQ(d.canvas->paneCount(), full);
  // Unlike a split of a stray terminal, which beeps, a new column beside one is ignored silently:
  // the count stays at the 1 of the full canvas.
  d.delegate->paneCommands().addColumn(*d.stray(), true);
  EXPECT_EQ(d.application->beeps, 1) << "no canvas: nothing at all";
}

TEST(AppDelegatePanes, StackBelowAPreviewTakesTheNearestTerminalsDirectory) {
  PaneDesk d;
  const auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  preview->setZoomFactor(2);
  d.delegate->sessionSaver().cancel();
  // The terminal stands in the first column and the preview in the second, so the stacked pane
  // comes last, at index 2. Its directory comes from the terminal and its zoom from the preview.
  d.delegate->paneCommands().stack(*preview, *d.w);
  ASSERT_EQ(d.canvas->paneCount(), 3);
  TerminalView& added = d.at(2);
  EXPECT_EQ(d.column(added), d.column(*preview)) << "below the preview, in its column";
  EXPECT_EQ(added.workingDirectory(), "/tmp");
  EXPECT_EQ(added.zoomFactor(), 2);
  EXPECT_EQ(d.w->focusedDelegatePane().get(), &added) << "selected";
  EXPECT_TRUE(d.savePending());

  // The terminal's column keeps its one pane while the preview's fills up to maximumPaneDepth + 1,
  // which makes maximumPaneDepth + 2 in all. The bound again only ends the loop if no refusal
  // comes.
  while (d.application->beeps == 0 && d.canvas->paneCount() <= TerminalSession::maximumPaneDepth + 2)
    d.delegate->paneCommands().stack(*preview, *d.w);
  EXPECT_EQ(d.application->beeps, 1) << "the column is full";
  EXPECT_EQ(d.canvas->paneCount(), TerminalSession::maximumPaneDepth + 2) << "a's column and the preview's";
}

TEST(AppDelegatePanes, CloseAsksOnlyWhenConfirmingABusyTerminal) {
  PaneDesk d;
  d.runScript("echo out\nexec sleep 600\n");
  const auto b = d.append(*d.canvas);
  const auto c = d.append(*d.canvas);
  ASSERT_TRUE(d.a->needsCloseConfirmation()) << "a program runs in each";
  ASSERT_TRUE(d.showsOutput(*b));
  // Output is planted under this terminal's id so that its removal by the close that can't be
  // undone can be seen.
  d.keep(c->terminalID().text(), "kept");
  d.application->confirms = false;
  d.delegate->closeTerminal(*d.a);
  EXPECT_EQ(d.canvas->paneCount(), 3) << "declined";
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Close terminal?");
  EXPECT_EQ(d.application->alerts[0].detail, "A process is still running in this terminal.");

  // With confirm false no question is put although a program is running; the count of alerts at
  // the end, still 1, shows it.
  d.delegate->closePane(*b, false, true);
  EXPECT_EQ(d.canvas->paneCount(), 2);
  EXPECT_EQ(d.canvas->columnIndexContaining(*b), std::nullopt);
  EXPECT_EQ(d.closed(), Calls{"pane"});
  EXPECT_TRUE(d.hasKept(b->terminalID().text())) << "undoable: the kept output is the close history's";
  // A close that can't be undone drops the kept output at once, since no entry in the history will
  // need it, and so the history still holds only the pane before it.
  d.delegate->closePane(*c, false, false);
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_FALSE(d.hasKept(c->terminalID().text()));
  EXPECT_EQ(d.closed(), Calls{"pane"});
  EXPECT_EQ(d.application->alerts.size(), 1u);
}

// The question waits in the main loop, where the terminal, or the workspace
// it was the last of, may end meanwhile: the allowed close then closes
// nothing more and records nothing to undo.
TEST(AppDelegatePanes, WhatEndsWhileItsCloseIsAskedAboutIsNotClosedAgain) {
  PaneDesk d;
  d.runScript("exec sleep 600\n");
  const auto b = d.append(*d.canvas);
  ASSERT_TRUE(d.a->needsCloseConfirmation());
  // The inner close runs while the outer one waits for its answer. It passes confirm as false, so
  // it asks nothing itself and doesn't start the callback again.
  d.application->whileAsking = [&] { d.delegate->closePane(*d.a, false, false); };
  d.delegate->closeTerminal(*d.a);
  EXPECT_EQ(d.canvas->paneCount(), 1);
  // The inner close records nothing, so an entry here could only come from the outer one carrying
  // on with a terminal that has already ended.
  EXPECT_EQ(d.closed(), Calls{}) << "an ended terminal is no close to undo";

  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  const auto second = d.w->workspaceList().at(1);
  ASSERT_TRUE(second->canvas->terminalFaces().at(0)->needsCloseConfirmation());
  d.application->whileAsking = [&] { d.delegate->closeWorkspace(second, *d.w, false, false); };
  // Only this outer close is undoable, the inner one is not; a "workspace" in the history would
  // therefore mean that it was closed twice.
  d.delegate->closeWorkspace(second, *d.w, true, true);
  EXPECT_EQ(d.w->workspaceList().size(), 1u);
  EXPECT_EQ(d.closed(), Calls{}) << "an ended workspace is no close to undo";
}

// What the question is about may close by another way while it waits: its
// window closes, or the canvas drops the last hold on the terminal. The
// allowed close then touches nothing freed and records no second close.
TEST(AppDelegatePanes, WhatClosesAnotherWayWhileItsCloseIsAskedAboutIsLeftAlone) {
  PaneDesk d;
  d.runScript("exec sleep 600\n");
  // The test keeps no shared pointer of its own. Once the inner close takes the pane off the
  // canvas, what keeps the terminal alive is the hold that closePane took before asking.
  std::weak_ptr<TerminalView> weak = d.append(*d.canvas);
  TerminalView& held = *weak.lock();
  ASSERT_TRUE(held.needsCloseConfirmation());
  d.application->whileAsking = [&] { d.delegate->closePane(held, false, false); };
  d.delegate->closeTerminal(held);
  // Those holds end when the outer call returns, so the terminal is gone only now.
  EXPECT_TRUE(weak.expired());
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_EQ(d.closed(), Calls{});

  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  const auto second = d.w->workspaceList().at(1);
  std::weak_ptr<TerminalWindow> window = d.w;
  d.application->whileAsking = [&] {
    d.application->whileAsking = nullptr;
    // Closes the window and then drops the desk's own pointers to the window, its canvas and its
    // terminal, so that the desk doesn't keep them alive behind the waiting close.
    d.delegate->closeTerminals({d.w});
    d.w.reset();
    d.canvas.reset();
    d.a.reset();
  };
  // The temporary from lock() lasts until the end of this statement, so the reference passed in
  // stays valid through the whole call.
  d.delegate->closeWorkspace(second, *window.lock(), true, true);
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
  EXPECT_EQ(d.closed(), Calls{"window"}) << "the window's close is the one to undo";
}

TEST(AppDelegatePanes, ClosingTheLastPaneClosesItsWorkspaceThenItsWindow) {
  PaneDesk d;
  ASSERT_TRUE(d.delegate->workspaceCommands().add(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  ASSERT_EQ(d.w->workspaceList().size(), 2u);
  const auto second = d.w->workspaceList()[1]->canvas->terminalFaces().at(0);
  // This is the only pane of its canvas, so closePane looks for the workspace with that canvas and
  // closes it, and the history says "workspace" instead of "pane".
  d.delegate->closePane(*second, false, true);
  EXPECT_EQ(d.w->workspaceList().size(), 1u);
  EXPECT_EQ(d.closed(), Calls{"workspace"});
  d.delegate->closePane(*d.a, false, true);
  // The history lists the newest close first.
  EXPECT_EQ(d.closed(), (Calls{"window", "workspace"})) << "Undo Close reopens the window";
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

// What a program owned of a pane it opened ends with the pane, whichever
// kind it is.
TEST(AppDelegatePanes, AClosedPaneIsNoLongerOwnedByTheProgramThatOpenedIt) {
  PaneDesk d;
  d.recordEvents();
  ASSERT_NE(d.commands->permissionsController(), nullptr);
  Permissions& permissions = d.commands->permissionsController()->permissions();
  const CallerIdentity::Run run{42, 7};
  const auto terminal = d.append(*d.canvas);
  const auto preview = d.preview(*d.canvas);
  ASSERT_NE(preview, nullptr);
  // The table holds shared pointers, so the panes outlive their closing. Ownership must end
  // through the close itself and not because the object is destroyed.
  const struct {
    const char* kind;
    std::shared_ptr<DelegatePane> pane;
    std::function<void(DelegatePane&)> close;
  } cases[] = {
      {"terminal", terminal, [&](DelegatePane& p) { d.delegate->closePane(*p.asTerminal(), false, true); }},
      {"preview", preview, [&](DelegatePane& p) { d.delegate->closePreviewPane(p); }},
  };
  for (const auto& c : cases) {
    // The key is read while the pane is still open. The first terminal stays on the canvas
    // throughout, so both closes remove a pane and neither closes the workspace.
    const std::string key = c.pane->facts()->key.hex();
    permissions.own(key, run);
    c.close(*c.pane);
    EXPECT_FALSE(permissions.owns(run, key)) << c.kind;
  }
}

// The event stream says "preview" of a preview that opens or closes, and
// nothing of the kind for its other events.
TEST(AppDelegatePanes, APreviewsOpeningAndClosingNameItsKindAndNothingElseDoes) {
  PaneDesk d;
  d.recordEvents();
  const auto pane = d.preview(*d.canvas);
  ASSERT_NE(pane, nullptr);
  platform::MainLoop::runUntilIdle();
  auto* preview = dynamic_cast<PreviewView*>(pane.get());
  ASSERT_NE(preview, nullptr);
  d.commands->record(OrvaneEvent::Kind::previewNavigated, *preview);
  d.delegate->closePreviewPane(*pane);
  // Each event becomes its name and its kind, with "-" where it has none. Comparing the whole list
  // also shows that no further event was recorded.
  Calls events;
  for (const auto& entry : d.commands->activity()->log().entries().entries)
    events.push_back(std::string(OrvaneEvent::kindName(entry.event.type)) + " " + entry.event.kind.value_or("-"));
  EXPECT_EQ(events, (Calls{"pane.opened preview", "preview.navigated -", "pane.closed preview"}));
}

TEST(AppDelegatePanes, CloseIgnoresTerminalsWithoutSurfaceOrWindow) {
  PaneDesk d;
  const auto ended = std::dynamic_pointer_cast<TerminalView>(d.append(*d.canvas));
  // The terminal has ended but still has its place on the canvas, so the pane count of 2 shows
  // that the close returned before removing it.
  ended->shutdown();
  ASSERT_EQ(ended->surface(), nullptr);
  d.delegate->closeTerminal(*ended);
  d.delegate->closeTerminal(*d.stray());
  EXPECT_TRUE(d.application->alerts.empty());
  EXPECT_TRUE(d.closed().empty());
  EXPECT_EQ(d.canvas->paneCount(), 2);
}

}  // namespace
}  // namespace orvane
