#include <gtest/gtest.h>

#include <algorithm>

#include "OrvaneApp/window/TerminalWindow_test_util.h"

namespace orvane {
namespace {

using platform::makeRect;
using window_test::makeWindow;
using window_test::makeWorkspacesView;

struct WindowWithWorkspaces {
  std::shared_ptr<TerminalWindow> window{makeWindow(makeRect(0, 0, 1000, 700))};
  std::shared_ptr<TerminalWorkspacesView> view = makeWorkspacesView(makeRect(0, 0, 1000, 700));
  std::shared_ptr<CanvasSettings> settings = std::make_shared<CanvasSettings>();

  WindowWithWorkspaces() { window->setWorkspaces(view); }
  ~WindowWithWorkspaces() { platform::MainLoop::runUntilIdle(); }

  std::shared_ptr<TerminalWorkspace> workspace(std::string id) {
    view->append(std::make_shared<TerminalCanvasView>(view->bounds(), settings));
    view->workspaces().back()->id = std::move(id);
    return view->workspaces().back();
  }
};

bool isOpen(const TerminalWindow* window) {
  return std::ranges::find(TerminalWindow::openWindows(), window) != TerminalWindow::openWindows().end();
}

TEST(TerminalWindowDelegate, TheFrontWindowIsTheLastKeyOneWhileOpenThenTheNewestShown) {
  WindowWithWorkspaces a;
  WindowWithWorkspaces b;
  int told = 0;
  a.window->onWillClose = [&] { ++told; };
  b.window->orderFront();
  a.window->makeKeyAndOrderFront();
  EXPECT_EQ(TerminalWindow::front(), a.window);
  EXPECT_EQ(TerminalWindow::of(a.window.get()), a.window);

  a.window->close();
  EXPECT_EQ(told, 1);
  EXPECT_FALSE(isOpen(a.window.get()));
  EXPECT_TRUE(isOpen(b.window.get()));
  EXPECT_EQ(TerminalWindow::front(), b.window);

  platform::Window other(makeRect(0, 0, 10, 10));
  EXPECT_EQ(TerminalWindow::of(&other), nullptr);
}

// With no window key (the desktop has not yet said which one took the
// keyboard), the front is the one the user was last in that is still in
// view: one minimized since would be brought back by what it is asked.
TEST(TerminalWindowDelegate, TheFrontWindowPassesOverOneMinimizedSince) {
  WindowWithWorkspaces a;
  WindowWithWorkspaces b;
  WindowWithWorkspaces c;
  c.window->orderFront();
  a.window->makeKeyAndOrderFront();
  b.window->makeKeyAndOrderFront();
  b.window->miniaturize();
  EXPECT_EQ(platform::Window::keyWindow(), nullptr);
  EXPECT_EQ(TerminalWindow::front(), a.window) << "not the last one key still in view";
  a.window->miniaturize();
  EXPECT_EQ(TerminalWindow::front(), c.window) << "not the one in view";
  c.window->miniaturize();
  EXPECT_EQ(TerminalWindow::front(), b.window) << "all minimized: not the last one key";
}

// A drag hands the delegate the records it already keeps, so that its own
// view of both windows' workspaces stays the same objects.
TEST(TerminalWindowDelegate, AWorkspaceMovedToAnotherWindowReachesTheDelegateAsItsRecords) {
  WindowWithWorkspaces a;
  WindowWithWorkspaces b;
  const auto moving = a.workspace("moving");
  const auto anchor = b.workspace("anchor");
  const auto movingRecord = a.window->workspaceList().front();
  const auto anchorRecord = b.window->workspaceList().front();
  struct Move {
    std::shared_ptr<DelegateWorkspace> workspace, before;
    TerminalWindow* to;
    std::optional<platform::Point> at;
  };
  std::vector<Move> moves;
  a.window->onMoveWorkspace = [&](const auto& workspace, TerminalWindow* to, const auto& before, auto at) {
    moves.push_back({workspace, before, to, at});
    return true;
  };
  const auto mover = a.view->mover.lock();
  ASSERT_NE(mover, nullptr);
  const auto windows = mover->terminalWindows();
  EXPECT_NE(std::ranges::find(windows, b.window.get()), windows.end());

  EXPECT_TRUE(mover->moveWorkspace(moving, b.window.get(), anchor, std::nullopt));
  EXPECT_TRUE(mover->moveWorkspace(moving, nullptr, nullptr, platform::Point{40, 50}));
  ASSERT_EQ(moves.size(), 2u);
  EXPECT_EQ(moves[0].workspace, movingRecord);
  EXPECT_EQ(moves[0].before, anchorRecord);
  EXPECT_EQ(moves[0].to, b.window.get());
  EXPECT_EQ(moves[1].to, nullptr);
  EXPECT_EQ(moves[1].before, nullptr);
  EXPECT_EQ(moves[1].at, (platform::Point{40, 50}));

  // A workspace no open window holds, or a window that has closed, moves
  // nowhere.
  const auto stray = std::make_shared<TerminalWorkspace>(
      std::make_shared<TerminalCanvasView>(a.view->bounds(), a.settings),
      std::nullopt);
  EXPECT_FALSE(mover->moveWorkspace(stray, b.window.get(), nullptr, std::nullopt));
  b.window->close();
  EXPECT_FALSE(mover->moveWorkspace(moving, b.window.get(), nullptr, std::nullopt));
  EXPECT_EQ(moves.size(), 2u);
}

}  // namespace
}  // namespace orvane
