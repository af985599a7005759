#include <gtest/gtest.h>

#include <cmath>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using platform::MainLoop;
using Calls = std::vector<std::string>;

std::shared_ptr<CommandTerminal> made(CommandDesk& d, double zoom = 1) {
  return std::static_pointer_cast<CommandTerminal>(
      d.delegate->makeTerminalView({{0, 0}, {10, 10}}, "/tmp", zoom, "top", "launch-1", "id-1"));
}

TEST(AppDelegateTerminals, MakeSetsLaunchDimmingAndNormalizedZoom) {
  CommandDesk d;
  auto view = made(d);
  ASSERT_TRUE(view);
  EXPECT_EQ(view->terminalIDText(), "id-1");
  EXPECT_EQ(view->directory, "/tmp");
  EXPECT_EQ(view->launch, "top");
  EXPECT_EQ(view->completion, "launch-1");
  EXPECT_EQ(view->dimming, 30);
  const std::pair<double, double> zooms[] = {{1.0004, 1}, {25, 1}, {NAN, 1}, {0.05, 0.05}, {1.5, 1.5}};
  for (auto [asked, got] : zooms) EXPECT_EQ(made(d, asked)->zoom, got) << asked;
  auto fresh = d.delegate->makeTerminalView({}, "/", 1);
  EXPECT_EQ(fresh->terminalIDText().size(), 36u) << "a new identifier when none is given";

  d.delegate->setPlinket(nullptr);
  EXPECT_EQ(d.delegate->makeTerminalView({}, "/", 1), nullptr) << "no view without an engine app";
}

TEST(AppDelegateTerminals, InheritedZoomOnlyFromAPaneOfTheCanvas) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto& a = d.terminal(*w, 0, 0);
  a.zoom = 1.5;
  CommandCanvas elsewhere(d.log);
  EXPECT_EQ(AppDelegate::inheritedZoom(&a, w->canvasAt(0).get()), 1.5);
  EXPECT_EQ(AppDelegate::inheritedZoom(&a, &elsewhere), 1);
  EXPECT_EQ(AppDelegate::inheritedZoom(nullptr, w->canvasAt(0).get()), 1);
}

// The delegate's estimate of a cell of the default font, with nothing
// configured, at a zoom and a backing scale; and its padding.
double estimated(double zoom, double scale) { return PreviewScale::estimatedCellWidth({}, 13 * zoom, scale); }
double padding() { return PreviewScale::horizontalPadding(std::nullopt); }

TEST(AppDelegateTerminals, NewTerminalSizeMeasuresOnlyAtTheSameZoom) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto canvas = w->canvasAt(0);
  canvas->scale = 2;
  auto& a = d.terminal(*w, 0, 0);
  a.zoom = 1.5;
  EXPECT_EQ(d.delegate->newTerminalSize(&a, 1.5, canvas.get(), 160), (platform::Size{1280, 400}))
      << "the terminal's own cells and rows";
  // With nothing configured, the estimate of the default font: 80 columns.
  EXPECT_EQ(d.delegate->newTerminalSize(&a, 1, canvas.get(), std::nullopt),
            (platform::Size{80 * estimated(1, 2) + padding(), 420}));
  a.surfaceHandle = nullptr;
  EXPECT_EQ(d.delegate->newTerminalSize(&a, 1.5, canvas.get(), 10).height, 420) << "no surface: estimated";

  canvas->scale.reset();
  EXPECT_EQ(d.delegate->backingScale(canvas.get()), 2) << "no window and no screen";
  d.application->screenScale = 1;
  EXPECT_EQ(d.delegate->backingScale(canvas.get()), 1);
  EXPECT_EQ(d.delegate->newColumnWidth(10, 1, nullptr), 10 * estimated(1, 1) + padding());
}

TEST(AppDelegateTerminals, ColumnCellReadsTheEngineWidthWhenKnown) {
  CommandDesk d;
  CommandTerminal t(d.log, "t");
  t.cellPixels = 18;
  EXPECT_EQ(d.delegate->columnCell(&t, 1, 2), (CellMetrics{9, padding()}));
  t.cellPixels = 0;
  EXPECT_EQ(d.delegate->columnCell(&t, 1, 2), (CellMetrics{estimated(1, 2), padding()}))
      << "a width of 0 keeps the estimate";
  t.cellPixels = 18;
  t.zoom = 2;
  EXPECT_EQ(d.delegate->columnCell(&t, 1, 2), (CellMetrics{estimated(1, 2), padding()}))
      << "another zoom keeps the estimate";
}

TEST(AppDelegateTerminals, FocusRecordsOneEventPerNewlyFocusedPaneOfTheKeyWindow) {
  CommandDesk d;
  auto w = d.window("w", {{}});
  auto view = made(d);
  w->canvasAt(0)->add(view, 0);
  view->paneFocused = true;
  view->onPaneFocus();
  EXPECT_TRUE(d.take().empty()) << "the window is not key";
  d.application->key = w;
  view->onPaneFocus();
  view->onPaneFocus();
  EXPECT_EQ(d.take(), Calls{"event pane.focused id-1 user"});
  EXPECT_TRUE(d.savePending());
  EXPECT_EQ(d.delegate->lastFocusedPane(), "id-1");
}

TEST(AppDelegateTerminals, CloseRequestIsDeferredAndNeverUndoable) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto view = made(d);
  w->canvasAt(0)->add(view, 1);
  view->running = true;
  view->onCloseRequest(false);
  EXPECT_TRUE(d.take().empty());
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.take(),
            (Calls{"goTo forget id-1", "removeKeptOutput id-1", "w removePane id-1", "w occlusion"}));
  EXPECT_TRUE(d.application->alerts.empty()) << "the engine said no confirmation";
}

TEST(AppDelegateTerminals, CallbacksDoNothingOnceTheDelegateIsGone) {
  auto d = std::make_unique<CommandDesk>();
  auto view = made(*d);
  Log& log = d->log;
  d->delegate->setPlinket(nullptr);
  d->delegate.reset();
  d->hosts.reset();
  view->onSurfaceReady(*view);
  view->onCloseRequest(true);
  view->onSurfaceFailure(*view);
  MainLoop::runUntilIdle();
  EXPECT_TRUE(log.calls.empty());
}

TEST(AppDelegateTerminals, SurfaceReadyClearsTheFailedSessionFlag) {
  CommandDesk d;
  auto view = made(d);
  d.delegate->setPreservingFailedSession(true);
  view->onSurfaceReady(*view);
  EXPECT_FALSE(d.delegate->preservingFailedSession());
  EXPECT_EQ(d.take(), Calls{"event pane.opened id-1 app"});
}

TEST(AppDelegateTerminals, FailedSurfaceAmongRunningTerminalsRemovesOnlyItsPane) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto view = made(d);
  view->surfaceHandle = nullptr;
  w->canvasAt(0)->add(view, 1);
  view->onSurfaceFailure(*view);
  EXPECT_FALSE(d.delegate->preservingFailedSession()) << "terminal a still runs";
  EXPECT_TRUE(d.take().empty());
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.take(), (Calls{"goTo forget id-1", "w removePane id-1", "w occlusion"}));
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Unable to create terminal");
  EXPECT_EQ(d.application->alerts[0].detail,
            "libplinket could not start its renderer or shell. Other terminals keep running.");
}

TEST(AppDelegateTerminals, FailedOnlySurfaceKeepsTheSessionAndClosesItsWorkspace) {
  CommandDesk d;
  auto w = d.window("w", {{}});
  d.delegate->setRestoringSession(true);
  auto view = made(d);
  d.delegate->setRestoringSession(false);
  view->surfaceHandle = nullptr;
  w->canvasAt(0)->add(view, 0);
  view->onSurfaceFailure(*view);
  EXPECT_TRUE(d.delegate->preservingFailedSession());
  EXPECT_EQ(d.delegate->pendingRestoreDiscards(), 1) << "saving stays suspended until the pane is gone";
  MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->pendingRestoreDiscards(), 0);
  EXPECT_TRUE(d.delegate->preservingFailedSession()) << "until some surface starts";
  EXPECT_TRUE(d.log.has("w close"));
  EXPECT_TRUE(d.log.has("removeKeptOutput id-1"));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

TEST(AppDelegateTerminals, FailureOfATerminalTakenBackDoesNotRemoveIt) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto view = made(d);
  w->canvasAt(0)->add(view, 1);
  view->onSurfaceFailure(*view);
  view->onSurfaceFailure = nullptr;
  MainLoop::runUntilIdle();
  EXPECT_TRUE(d.take().empty());
  EXPECT_TRUE(d.application->alerts.empty());
}

}  // namespace
}  // namespace orvane
