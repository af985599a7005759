#include "OrvaneApp/window/TerminalWorkspacesView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/canvas/NavigationRevealView.h"
#include "OrvaneApp/canvas/TerminalCanvasView_test.h"
#include "OrvaneApp/window/TerminalWindow_test_util.h"

namespace orvane {
namespace {

using canvas_test::FakeTerminal;
using window_test::JoinedWindow;

TEST(TerminalWorkspacesViewCanvasHost, CanvasesAnswerToTheViewTheyAreShownIn) {
  JoinedWindow w;
  auto first = w.canvas();
  auto a = std::make_shared<FakeTerminal>("a");
  auto b = std::make_shared<FakeTerminal>("b");
  first->appendColumn(a, 400);
  first->appendColumn(b, 400);
  auto second = w.canvas();
  second->appendColumn(std::make_shared<FakeTerminal>("c"), 400);
  EXPECT_EQ(w.view->selectedCanvas(), second.get());
  EXPECT_FALSE(first->isSelectedWorkspace());
  EXPECT_TRUE(second->isSelectedWorkspace());

  // Selecting a pane of the hidden workspace through its canvas shows that
  // workspace and gives the pane the window's keyboard.
  first->selectPane(*b);
  EXPECT_EQ(w.view->selectedCanvas(), first.get());
  EXPECT_FALSE(first->isHidden());
  EXPECT_TRUE(second->isHidden());
  EXPECT_EQ(w.window->firstResponder(), b.get());
  EXPECT_EQ(w.window->focusedTerminal(), b);

  // The shown canvas places the view's reveal strips.
  first->layout();
  for (NavigationRevealView* strip : w.view->navigationReveals()) {
    EXPECT_EQ(strip->superview(), w.view.get());
    EXPECT_FALSE(strip->isHidden());
  }

  // The overview the canvas opens is the view's; Escape's cancel closes it.
  first->toggleOverview();
  EXPECT_TRUE(w.view->overview());
  EXPECT_TRUE(first->isOverviewVisible());
  EXPECT_TRUE(first->cancelInteraction());
  EXPECT_FALSE(w.view->overview());

  // A workspace taken into another window answers to that window's view:
  // it is the one shown there, alone and so unnamed, and opens that
  // window's overview.
  EXPECT_EQ(second->workspaceName(), "Workspace 2");
  JoinedWindow other;
  const auto moving = w.view->workspaces()[1];
  w.view->detach(moving);
  other.view->insert(moving);
  EXPECT_TRUE(second->isSelectedWorkspace());
  EXPECT_EQ(second->workspaceName(), std::nullopt);
  second->toggleOverview();
  EXPECT_TRUE(other.view->overview());
  EXPECT_FALSE(w.view->overview());
}

TEST(TerminalWorkspacesViewCanvasHost, TheWindowsLookReachesTheCanvas) {
  WindowSettings look;
  look.opacity = 0.9;
  look.theme = "auto";
  look.background = {0.1, 0.1, 0.1};
  look.foreground = {0.9, 0.8, 0.7};
  JoinedWindow w(look);
  w.window->chromeOpacity = 0.5;
  w.window->applyAppearance();
  auto canvas = w.canvas();
  EXPECT_FALSE(w.view->isWindowOpaque());
  const CanvasChrome chrome = canvas->windowChrome();
  EXPECT_EQ(chrome.opacity, 0.5);
  EXPECT_TRUE(chrome.dark);
  ASSERT_TRUE(chrome.color);
  EXPECT_EQ((*chrome.color)[3], 1);
  EXPECT_TRUE(canvas->navigatorLineColor());
  EXPECT_EQ(w.view->foregroundColor(), (CanvasColor{0.9, 0.8, 0.7, 1}));

  // Outside a terminal window there is no chrome to read.
  auto plain = window_test::makeWorkspacesView(platform::makeRect(0, 0, 400, 300));
  EXPECT_TRUE(plain->isWindowOpaque());
  EXPECT_EQ(plain->chrome(), CanvasChrome{});
  EXPECT_FALSE(plain->navigatorLineColor());
}

}  // namespace
}  // namespace orvane

namespace orvane {
namespace {

using Style = CanvasSidebarSettings::Style;

TEST(TerminalWorkspacesViewCanvasHost, TheShownCanvasPlacesTheSidebarAndItsHandleWhoseMenuIsTheEdgeMenu) {
  window_test::JoinedWindow w;
  CanvasDividerView& handle = w.view->sidebarResizeHandle();
  EXPECT_TRUE(handle.isHidden());
  EXPECT_FALSE(handle.menu());  // no canvas is shown
  auto canvas = w.canvas();
  canvas->appendColumn(std::make_shared<canvas_test::FakeTerminal>("a"), 400);

  canvas->setJobsSidebarSettings({true, 300, Style::full});
  canvas->layout();
  EXPECT_EQ(w.view->sidebar().frame(), platform::makeRect(0, 0, 300, 700));
  EXPECT_FALSE(w.view->sidebar().isHidden());
  EXPECT_FALSE(handle.isHidden());
  EXPECT_EQ(handle.frame(), platform::makeRect(297, 0, 6, 700));
  EXPECT_EQ(handle.toolTip, "Double-click: default width");
  auto menu = handle.menu();
  ASSERT_TRUE(menu);
  ASSERT_EQ(menu->size(), 4u);
  EXPECT_EQ(menu->back().title, "Hide Sidebar");
  // Choosing from it reaches the canvas: the sidebar hides and its handle
  // waits at the window edge.
  menu->back().action();
  canvas->layout();
  EXPECT_TRUE(w.view->sidebar().isHidden());
  EXPECT_EQ(handle.accessibilityLabel, "Show sidebar");
  EXPECT_EQ(handle.toolTip, "Drag or double-click: show sidebar");
  ASSERT_TRUE(handle.menu());
  EXPECT_EQ(handle.menu()->front().title, "Show Sidebar");
}

}  // namespace
}  // namespace orvane
