#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// The id of the terminal the last command made.
std::string newest(const CommandCanvas& canvas, size_t at) {
  return canvas.paneList.at(at)->asTerminal()->terminalIDText();
}

TEST(AppDelegatePanes, SplitDownAndUpInheritDirectoryAndZoom) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto canvas = w->canvasAt(0);
  auto& a = d.terminal(*w, 0, 0);
  a.directory = "/src";
  a.zoom = 1.5;
  d.take();
  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_DOWN);
  ASSERT_EQ(canvas->paneList.size(), 2u);
  auto& below = static_cast<CommandTerminal&>(*canvas->paneList[1]);
  EXPECT_EQ(below.directory, "/src");
  EXPECT_EQ(below.zoom, 1.5);
  EXPECT_EQ(below.frame, a.frame) << "the split terminal's bounds";
  EXPECT_EQ(d.take(), (Calls{"split " + below.terminalIDText() + " below a 0.500000 selecting", "w occlusion"}));
  EXPECT_TRUE(d.savePending());

  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_UP);
  EXPECT_EQ(d.take().at(0), "split " + newest(*canvas, 0) + " above a 0.500000 selecting");
}

TEST(AppDelegatePanes, RefusedSplitsBeepAndChangeNothing) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto& a = d.terminal(*w, 0, 0);
  w->canvasAt(0)->splittable = false;  // too deep or full
  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_DOWN);
  CommandTerminal stray(d.log, "stray");  // on no canvas
  d.delegate->splitTerminal(stray, PLINKET_SPLIT_DIRECTION_DOWN);
  w->canvasAt(0)->splittable = true;
  d.delegate->terminalWindows().clear();  // not a listed window
  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_DOWN);
  EXPECT_EQ(d.application->beeps, 3);
  EXPECT_EQ(d.hosts->terminalsMade, 0);
  EXPECT_FALSE(d.savePending());
}

TEST(AppDelegatePanes, SplitRightIsANewColumnBesideTheTerminal) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  auto canvas = w->canvasAt(0);
  canvas->scale = 2;
  auto& a = d.terminal(*w, 0, 0);
  a.directory = "/src";
  d.take();
  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_RIGHT);
  // Same zoom as a, which has a surface: its own measure of 80 columns.
  EXPECT_EQ(d.take(), (Calls{"addColumn " + newest(*canvas, 1) + " right of a 640", "w occlusion"}));
  auto& added = static_cast<CommandTerminal&>(*canvas->paneList[1]);
  EXPECT_EQ(added.directory, "/src");
  EXPECT_EQ(added.frame, (platform::Rect{{0, 0}, {640, 400}}));
  d.delegate->splitTerminal(a, PLINKET_SPLIT_DIRECTION_LEFT);
  EXPECT_EQ(d.take().at(0), "addColumn " + newest(*canvas, 0) + " left of a 640");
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
  CommandDesk d;
  auto w = d.window("w", {{"a", "b", "c"}});
  d.terminal(*w, 0, 0).running = true;
  d.terminal(*w, 0, 1).running = true;
  d.application->confirms = false;
  d.delegate->closeTerminal(d.terminal(*w, 0, 0));
  EXPECT_EQ(w->canvasAt(0)->paneList.size(), 3u) << "declined";
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Close terminal?");
  EXPECT_EQ(d.application->alerts[0].detail, "A process is still running in this terminal.");
  d.take();
  d.delegate->closePane(d.terminal(*w, 0, 1), false, true);
  EXPECT_EQ(d.take(), (Calls{"goTo forget b", "b history 5000", "w removePane b", "w occlusion"}))
      << "undoable: the kept output is left to the close history";
  EXPECT_EQ(d.closed(), Calls{"pane"});
  d.delegate->closePane(d.terminal(*w, 0, 1), false, false);
  EXPECT_EQ(d.take(), (Calls{"goTo forget c", "removeKeptOutput c", "w removePane c", "w occlusion"}));
  EXPECT_EQ(d.application->alerts.size(), 1u);
}

TEST(AppDelegatePanes, ClosingTheLastPaneClosesItsWorkspaceThenItsWindow) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b"}});
  d.take();
  d.delegate->closeTerminal(d.terminal(*w, 1, 0));
  EXPECT_EQ(d.take(), (Calls{"goTo forget b", "goTo forget b", "goTo forget w#2", "b history 5000",
                             "w removeWorkspace w#2"}));
  EXPECT_EQ(d.closed(), Calls{"workspace"});
  d.delegate->closeTerminal(d.terminal(*w, 0, 0));
  const Calls calls = d.take();
  EXPECT_EQ(calls.at(4), "w close");
  EXPECT_EQ(d.closed(), (Calls{"window", "workspace"})) << "Undo Close reopens the window";
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

TEST(AppDelegatePanes, CloseIgnoresTerminalsWithoutSurfaceOrWindow) {
  CommandDesk d;
  auto w = d.window("w", {{"a", "b"}});
  d.terminal(*w, 0, 0).surfaceHandle = nullptr;
  d.take();
  d.delegate->closeTerminal(d.terminal(*w, 0, 0));
  CommandTerminal stray(d.log, "stray");
  d.delegate->closeTerminal(stray);
  EXPECT_TRUE(d.take().empty());
}

}  // namespace
}  // namespace orvane
