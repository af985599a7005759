/*
 * Makes terminals through a delegate and then calls their callbacks by hand, to check sizes, zoom,
 * focus events, closing and failed surfaces. The callbacks for closing and failure only queue
 * their work, so these tests look at the canvas before and after running the main loop. Terminals
 * from made() share one fixed identifier, by which the tests find their kept output.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Calls = std::vector<std::string>;

const std::string kMadeID = paneUUID(1);

// Returns null when the delegate has no engine app, so a test that takes the app away must not use
// the result unchecked.
std::shared_ptr<TerminalView> made(RealDesk& d, double zoom = 1) {
  return std::dynamic_pointer_cast<TerminalView>(
      d.delegate->terminalMaker().terminal({{0, 0}, {10, 10}}, "/tmp", zoom, "top", "launch-1", kMadeID));
}

// A window of one terminal, `a`, with the made one beside it.
struct TerminalDesk : RealDesk {
  // Initialised in declaration order, each member from the one above it.
  std::shared_ptr<TerminalWindow> w = window();
  std::shared_ptr<TerminalCanvasView> canvas = w->activeCanvasView();
  std::shared_ptr<TerminalView> a = canvas->terminalFaces().at(0);

  std::shared_ptr<TerminalView> placed() {
    auto view = made(*this);
    canvas->appendTerminal(view, 400);
    return view;
  }
};

TEST(AppDelegateTerminals, MakeSetsLaunchDimmingAndNormalizedZoom) {
  RealDesk d;
  d.delegate->hostSettings().apply(HostSetting::inactiveDimming, "30");
  auto view = made(d);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->terminalID().text(), kMadeID);
  EXPECT_EQ(view->workingDirectory(), "/tmp");
  EXPECT_EQ(view->launchCommand, "top");
  EXPECT_EQ(view->launcherCompletionID, "launch-1");
  EXPECT_EQ(view->inactiveDimming(), 30);
  // Pairs of the zoom asked for and the zoom expected. 1.0004 snaps to 1, and 0.05 and 1.5 are
  // kept. 25 and NaN fall back to 1, so a zoom that is too large is dropped and not lowered to a
  // maximum.
  const std::pair<double, double> zooms[] = {{1.0004, 1}, {25, 1}, {NAN, 1}, {0.05, 0.05}, {1.5, 1.5}};
  for (auto [asked, got] : zooms) EXPECT_EQ(made(d, asked)->zoomFactor(), got) << asked;
  auto fresh = d.delegate->terminalMaker().terminal({}, "/", 1);
  // A UUID in text form: 32 hexadecimal digits and 4 hyphens.
  EXPECT_EQ(fresh->terminalID().text().size(), 36u) << "a new identifier when none is given";
  EXPECT_NE(fresh->terminalID().text(), kMadeID);

  const plinket_app_t app = d.app;
  d.delegate->setPlinket(nullptr);
  EXPECT_EQ(d.delegate->terminalMaker().terminal({}, "/", 1), nullptr) << "no view without an engine app";
  // Puts the engine app back, so the desk is torn down in the state it was built in.
  d.delegate->setPlinket(app);
}

TEST(AppDelegateTerminals, InheritedZoomOnlyFromAPaneOfTheCanvas) {
  TerminalDesk d;
  d.a->setZoomFactor(1.5);
  const auto elsewhere = d.window()->activeCanvasView();
  // The source pane counts only if it is on the canvas asked about; a pane of another window, or
  // none, gives zoom 1.
  EXPECT_EQ(TerminalCanvasView::inheritedZoom(d.a.get(), d.canvas.get()), 1.5);
  EXPECT_EQ(TerminalCanvasView::inheritedZoom(d.a.get(), elsewhere.get()), 1);
  EXPECT_EQ(TerminalCanvasView::inheritedZoom(nullptr, d.canvas.get()), 1);
}

TEST(AppDelegateTerminals, NewTerminalSizeMeasuresOnlyAtTheSameZoom) {
  TerminalDesk d;
  d.a->setZoomFactor(1.5);
  ASSERT_NE(d.a->surface(), nullptr);
  EXPECT_EQ(d.delegate->newPaneSize().newTerminalSize(d.a.get(), 1.5, d.canvas.get(), 160), d.a->measuredTerminalSize(160))
      << "the terminal's own cells and rows";
  // At another zoom, the estimate of the configured font: 80 columns.
  const CellMetrics cell = d.delegate->newPaneSize().cell(1, d.delegate->newPaneSize().backingScale(d.canvas.get()));
  // The width is 80 cells plus the padding. Terminal a runs at zoom 1.5, so its own measurements
  // do not apply at zoom 1.
  EXPECT_EQ(d.delegate->newPaneSize().newTerminalSize(d.a.get(), 1, d.canvas.get(), std::nullopt),
            (platform::Size{80 * cell.width + cell.padding, 420}));
  const auto stray = d.stray();
  EXPECT_EQ(d.delegate->newPaneSize().newTerminalSize(stray.get(), 1, d.canvas.get(), 10).height, 420) << "no surface: estimated";

  // A canvas in no window, with no screen to ask.
  const auto loose =
      std::make_shared<TerminalCanvasView>(platform::Rect{{0, 0}, {800, 600}}, std::make_shared<CanvasSettings>());
  // With neither a window nor a screen to ask, the scale is taken as 2. Once the application
  // reports a screen scale, that one is used.
  EXPECT_EQ(d.delegate->newPaneSize().backingScale(loose.get()), 2);
  d.application->screenScale = 1;
  EXPECT_EQ(d.delegate->newPaneSize().backingScale(loose.get()), 1);
  // Ten cells at zoom 1 and scale 1 plus the padding. The padding comes from the cell taken
  // earlier, so it must not depend on the scale.
  EXPECT_EQ(d.delegate->newPaneSize().newColumnWidth(10, 1, nullptr), 10 * d.delegate->newPaneSize().cell(1, 1).width + cell.padding);
}

TEST(AppDelegateTerminals, ColumnCellReadsTheEngineWidthWhenKnown) {
  TerminalDesk d;
  const double cell = d.a->surfaceCellWidth();
  ASSERT_GT(cell, 0);
  const CellMetrics estimate = d.delegate->newPaneSize().cell(1, 2);
  // The engine's width is in pixels, so it is divided by the backing scale of 2; the padding still
  // comes from the estimate.
  EXPECT_EQ(d.delegate->newPaneSize().columnCell(d.a.get(), 1, 2), (CellMetrics{cell / 2, estimate.padding}));
  // Were the two widths equal, the checks on either side could not tell the engine's width from
  // the estimate.
  EXPECT_NE(estimate.width, cell / 2);
  EXPECT_EQ(d.delegate->newPaneSize().columnCell(d.stray().get(), 1, 2), estimate) << "no surface keeps the estimate";
  d.a->setZoomFactor(2);
  EXPECT_EQ(d.delegate->newPaneSize().columnCell(d.a.get(), 1, 2), estimate) << "another zoom keeps the estimate";
}

TEST(AppDelegateTerminals, FocusRecordsOneEventPerNewlyFocusedPaneOfTheKeyWindow) {
  TerminalDesk d;
  d.recordEvents();
  auto view = d.placed();
  d.w->makePaneFirstResponder(*view);
  ASSERT_TRUE(view->isPaneFocused());
  // Drops the save that placing and focusing the pane may have queued, so the one pending at the
  // end comes from the focus calls below.
  d.delegate->sessionSaver().cancel();
  d.application->key = nullptr;
  view->onPaneFocus();
  EXPECT_EQ(std::ranges::count(d.events(), "pane.focused user"), 0) << "the window is not key";
  d.application->key = d.w;
  view->onPaneFocus();
  // A repeated call for the pane already recorded must not add a second event.
  view->onPaneFocus();
  EXPECT_EQ(std::ranges::count(d.events(), "pane.focused user"), 1);
  EXPECT_TRUE(d.savePending());
}

TEST(AppDelegateTerminals, CloseRequestIsDeferredAndNeverUndoable) {
  TerminalDesk d;
  auto view = d.placed();
  d.keep(kMadeID, "kept");
  view->onCloseRequest(false);
  // The pane is still there, because the request only queues the close until the loop runs.
  EXPECT_EQ(d.canvas->paneCount(), 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_EQ(d.canvas->columnIndexContaining(*view), std::nullopt);
  EXPECT_FALSE(d.hasKept(kMadeID));
  // No entry for undo is left, and the kept output has gone with the pane.
  EXPECT_TRUE(d.closed().empty());
  EXPECT_TRUE(d.application->alerts.empty()) << "the engine said no confirmation";
}

TEST(AppDelegateTerminals, CallbacksDoNothingOnceTheDelegateIsGone) {
  // Held by pointer so that the desk can be destroyed halfway, while the view and the application
  // outlive it.
  auto d = std::make_unique<TerminalDesk>();
  auto view = d->placed();
  const auto a = d->a;
  const auto application = d->application;
  std::weak_ptr<AppDelegate> gone = d->delegate;
  d.reset();
  // Also shows that the view's callbacks do not own the delegate, as the view is still held here.
  ASSERT_TRUE(gone.expired());
  view->onSurfaceReady(*view);
  view->onCloseRequest(true);
  view->onSurfaceFailure(*view);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(application->alerts.empty());
  EXPECT_EQ(application->beeps, 0);
}

// Its surface starts as the terminal joins the window.
TEST(AppDelegateTerminals, SurfaceReadyClearsTheFailedSessionFlag) {
  TerminalDesk d;
  d.recordEvents();
  d.delegate->setPreservingFailedSession(true);
  auto view = d.placed();
  ASSERT_NE(view->surface(), nullptr);
  EXPECT_FALSE(d.delegate->preservingFailedSession());
  EXPECT_EQ(d.events(), Calls{"pane.opened app"});
}

TEST(AppDelegateTerminals, FailedSurfaceAmongRunningTerminalsRemovesOnlyItsPane) {
  TerminalDesk d;
  auto view = d.placed();
  // Called by hand on a view whose surface is fine. Terminal a has one as well, so the session is
  // not marked as failed.
  view->onSurfaceFailure(*view);
  EXPECT_FALSE(d.delegate->preservingFailedSession()) << "terminal a still runs";
  EXPECT_EQ(d.canvas->paneCount(), 2);
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_EQ(d.canvas->terminalFaces().at(0), d.a);
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Unable to create terminal");
  EXPECT_EQ(d.application->alerts[0].detail,
            "libplinket could not start its renderer or shell. Other terminals keep running.");
}

TEST(AppDelegateTerminals, FailedOnlySurfaceKeepsTheSessionAndClosesItsWorkspace) {
  RealDesk d;
  // The window is made while the session is being restored, and the flag is cleared again before
  // the failure. The discard counted below therefore shows that the terminal remembers how it was
  // made.
  d.delegate->setRestoringSession(true);
  auto w = d.window();
  d.delegate->setRestoringSession(false);
  auto view = std::dynamic_pointer_cast<TerminalView>(w->terminalViews().at(0));
  d.keep(view->terminalID().text(), "kept");
  // Its surface gone, no terminal runs.
  view->shutdown();
  ASSERT_EQ(view->surface(), nullptr);
  view->onSurfaceFailure(*view);
  EXPECT_TRUE(d.delegate->preservingFailedSession());
  EXPECT_EQ(d.delegate->pendingRestoreDiscards(), 1) << "saving stays suspended until the pane is gone";
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->pendingRestoreDiscards(), 0);
  EXPECT_TRUE(d.delegate->preservingFailedSession()) << "until some surface starts";
  // The output stays with the session it keeps, for the next start.
  EXPECT_TRUE(d.hasKept(view->terminalID().text()));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

TEST(AppDelegateTerminals, FailureOfATerminalTakenBackDoesNotRemoveIt) {
  TerminalDesk d;
  auto view = d.placed();
  view->onSurfaceFailure(*view);
  // Uninstalled after the failure is queued but before it runs. The queued block checks for the
  // callback only when it runs, so it shows no alert and leaves the pane in place.
  view->onSurfaceFailure = nullptr;
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.canvas->paneCount(), 2);
  EXPECT_TRUE(d.application->alerts.empty());
}

}  // namespace
}  // namespace orvane
