#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/terminal/TerminalView.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// A window whose one workspace holds terminal `a`, started in /tmp.
struct PaneDesk : RealDesk {
  std::shared_ptr<DelegateWindow> w = window("/tmp");
  std::shared_ptr<DelegateCanvas> canvas = w->activeDelegateCanvas();
  std::shared_ptr<DelegateTerminal> a = canvas->terminalFaces().at(0);

  DelegateTerminal& at(size_t index) const { return *canvas->paneFaces().at(index)->asTerminal(); }
  int column(const DelegatePane& pane) const { return canvas->columnIndexContaining(pane).value_or(-1); }
};

TEST(AppDelegatePanes, SplitDownAndUpInheritDirectoryAndZoom) {
  PaneDesk d;
  d.a->setZoomFactor(1.5);
  d.delegate->sessionSaver().cancel();
  d.delegate->splitTerminal(*d.a, PLINKET_SPLIT_DIRECTION_DOWN);
  ASSERT_EQ(d.canvas->paneCount(), 2);
  EXPECT_EQ(d.canvas->columnCount(), 1u);
  DelegateTerminal& below = d.at(1);
  EXPECT_NE(&below, d.a.get());
  EXPECT_EQ(below.workingDirectory(), "/tmp");
  EXPECT_EQ(below.zoomFactor(), 1.5);
  EXPECT_NE(below.surface(), nullptr);
  EXPECT_TRUE(d.savePending());

  d.delegate->splitTerminal(*d.a, PLINKET_SPLIT_DIRECTION_UP);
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
    d.delegate->splitTerminal(*d.a, PLINKET_SPLIT_DIRECTION_DOWN);
  EXPECT_EQ(d.application->beeps, 1) << "too deep";
  const int panes = d.canvas->paneCount();
  EXPECT_EQ(panes, TerminalSession::maximumPaneDepth + 1);

  auto other = d.window();
  d.delegate->sessionSaver().cancel();
  d.delegate->splitTerminal(*d.stray(), PLINKET_SPLIT_DIRECTION_DOWN);
  const auto listed = d.delegate->terminalWindows();
  std::erase(d.delegate->terminalWindows(), other);
  d.delegate->splitTerminal(*other->terminalViews().at(0), PLINKET_SPLIT_DIRECTION_DOWN);
  d.delegate->terminalWindows() = listed;
  EXPECT_EQ(d.application->beeps, 3) << "on no canvas, in no listed window";
  EXPECT_EQ(d.canvas->paneCount(), panes);
  EXPECT_EQ(other->terminalViews().size(), 1u);
  EXPECT_FALSE(d.savePending());
}

TEST(AppDelegatePanes, SplitRightIsANewColumnBesideTheTerminal) {
  PaneDesk d;
  d.delegate->splitTerminal(*d.a, PLINKET_SPLIT_DIRECTION_RIGHT);
  ASSERT_EQ(d.canvas->columnCount(), 2u);
  DelegateTerminal& added = d.at(1);
  EXPECT_EQ(d.column(*d.a), 0);
  EXPECT_EQ(d.column(added), 1);
  EXPECT_EQ(added.workingDirectory(), "/tmp");
  // Same zoom as a, which has a surface: its own measure of the new
  // terminals' columns.
  const double width = d.a->measuredTerminalSize(static_cast<int>(d.delegate->newTerminalColumns())).width;
  EXPECT_GT(width, 0);
  EXPECT_EQ(d.canvas->columnWidth(1), width);

  d.delegate->splitTerminal(*d.a, PLINKET_SPLIT_DIRECTION_LEFT);
  ASSERT_EQ(d.canvas->columnCount(), 3u);
  EXPECT_EQ(d.column(*d.a), 1) << "a new column left of it";
  EXPECT_EQ(d.canvas->columnWidth(0), width);
}

TEST(AppDelegatePanes, NewColumnBesideAPreview) {
  CommandDesk d;
  auto w = d.window("w", {{}});
  auto canvas = w->canvasAt(0);
  canvas->scale = 2;
  auto preview = std::make_shared<CommandPreview>(d.log);
  preview->zoom = 2;
  canvas->add(preview, 0);
  d.delegate->addCanvasTerminal(*preview, true);
  auto& added = static_cast<CommandTerminal&>(*canvas->paneList[1]);
  EXPECT_EQ(added.directory, "/home") << "no terminal on the canvas: the starting directory";
  EXPECT_EQ(added.zoom, 2);
  // 80 columns of the default font's estimated cells at zoom 2.
  EXPECT_EQ(added.frame.size, (platform::Size{80 * PreviewScale::estimatedCellWidth({}, 26, 2) +
                                                  PreviewScale::horizontalPadding(std::nullopt),
                                              420}));

  canvas->full = true;
  d.delegate->addCanvasTerminal(*preview, true);
  EXPECT_EQ(d.application->beeps, 1);
  EXPECT_EQ(canvas->paneList.size(), 2u);
  CommandTerminal stray(d.log, "stray");
  d.delegate->addCanvasTerminal(stray, true);
  EXPECT_EQ(d.application->beeps, 1) << "no canvas: nothing at all";
}

TEST(AppDelegatePanes, StackBelowAPreviewTakesTheNearestTerminalsDirectory) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto canvas = w->canvasAt(0);
  d.terminal(*w, 0, 0).directory = "/src";
  auto preview = std::make_shared<CommandPreview>(d.log);
  preview->zoom = 2;
  canvas->add(preview, 1);
  d.take();
  d.delegate->stackTerminal(*preview, *w);
  auto& added = static_cast<CommandTerminal&>(*canvas->paneList[2]);
  EXPECT_EQ(added.directory, "/src");
  EXPECT_EQ(added.zoom, 2);
  EXPECT_EQ(added.frame, preview->bounds());
  EXPECT_EQ(d.take(),
            (Calls{"split " + added.terminalIDText() + " below preview 0.500000 selecting", "w occlusion"}));
  canvas->splittable = false;
  d.delegate->stackTerminal(*preview, *w);
  EXPECT_EQ(d.application->beeps, 1);
}

TEST(AppDelegatePanes, CloseAsksOnlyWhenConfirmingABusyTerminal) {
  PaneDesk d;
  const auto b = d.append(*d.canvas);
  const auto c = d.append(*d.canvas);
  ASSERT_TRUE(d.a->needsCloseConfirmation()) << "a program runs in each";
  for (const auto& t : {b, c}) d.store->files[t->terminalIDText()] = "kept";
  d.application->confirms = false;
  d.delegate->closeTerminal(*d.a);
  EXPECT_EQ(d.canvas->paneCount(), 3) << "declined";
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Close terminal?");
  EXPECT_EQ(d.application->alerts[0].detail, "A process is still running in this terminal.");

  d.delegate->closePane(*b, false, true);
  EXPECT_EQ(d.canvas->paneCount(), 2);
  EXPECT_EQ(d.canvas->columnIndexContaining(*b), std::nullopt);
  EXPECT_EQ(d.closed(), Calls{"pane"});
  EXPECT_TRUE(d.store->files.contains(b->terminalIDText())) << "undoable: the kept output is the close history's";
  d.delegate->closePane(*c, false, false);
  EXPECT_EQ(d.canvas->paneCount(), 1);
  EXPECT_FALSE(d.store->files.contains(c->terminalIDText()));
  EXPECT_EQ(d.closed(), Calls{"pane"});
  EXPECT_EQ(d.application->alerts.size(), 1u);
}

TEST(AppDelegatePanes, ClosingTheLastPaneClosesItsWorkspaceThenItsWindow) {
  PaneDesk d;
  ASSERT_TRUE(d.delegate->addWorkspace(*d.w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true));
  ASSERT_EQ(d.w->workspaceList().size(), 2u);
  const auto second = d.w->workspaceList()[1]->canvas->terminalFaces().at(0);
  d.delegate->closePane(*second, false, true);
  EXPECT_EQ(d.w->workspaceList().size(), 1u);
  EXPECT_EQ(d.closed(), Calls{"workspace"});
  d.delegate->closePane(*d.a, false, true);
  EXPECT_EQ(d.closed(), (Calls{"window", "workspace"})) << "Undo Close reopens the window";
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

TEST(AppDelegatePanes, CloseIgnoresTerminalsWithoutSurfaceOrWindow) {
  PaneDesk d;
  const auto ended = std::dynamic_pointer_cast<TerminalView>(d.append(*d.canvas));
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
