#include <gtest/gtest.h>

#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalNotificationController.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"

namespace orvane {
namespace {

using testing::ViewFixture;
using window_test::JoinedWindow;

TEST(CanvasPanelViewTerminal, ATerminalReachesItsPanelAndCanvas) {
  JoinedWindow w;
  ViewFixture f;
  auto canvas = w.canvas();
  int changes = 0;
  canvas->onChange = [&] { ++changes; };
  canvas->appendColumn(f.view, 400);
  CanvasPanelView& panel = *canvas->panels().at(0);
  EXPECT_EQ(f.view->superview(), &panel);

  // The find bar is the panel's, made by the terminal.
  f.view->showSearch("needle", true);
  ASSERT_NE(panel.searchBar(), nullptr);
  EXPECT_EQ(f.view->searchBar(), panel.searchBar());
  EXPECT_EQ(panel.searchBar()->needle(), "needle");
  EXPECT_EQ(w.window->firstResponder(), &panel.searchBar()->field());
  f.view->hideSearch();
  EXPECT_EQ(panel.searchBar(), nullptr);
  EXPECT_EQ(w.window->firstResponder(), f.view.get());

  // A custom title reaches the canvas's columns and is reported.
  changes = 0;
  f.view->setCustomTitle("Build");
  EXPECT_EQ(canvas->navigationColumns().at(0).title, "Build");
  EXPECT_EQ(changes, 1);

  // The workspace's name only where the window tells workspaces apart.
  EXPECT_EQ(f.view->notificationOrigin().workspace, std::nullopt);
  w.view->setTitle("Servers", 0);
  EXPECT_EQ(f.view->notificationOrigin().workspace, "Servers");

  // Coming forward from another workspace selects the terminal's own.
  w.canvas();
  ASSERT_NE(w.view->selectedCanvas(), canvas.get());
  EXPECT_EQ(f.view->notificationOrigin().workspace, "Servers");
  f.view->comeForward();
  EXPECT_EQ(w.view->selectedCanvas(), canvas.get());
  EXPECT_EQ(w.window->firstResponder(), f.view.get());

  // Escape in the terminal closes the overview before the program sees it.
  w.view->toggleOverview();
  ASSERT_TRUE(w.view->overview());
  f.view->keyDown(testing::key(kKeyEscape, "\x1b", "\x1b"));
  EXPECT_FALSE(w.view->overview());
}

}  // namespace
}  // namespace orvane
