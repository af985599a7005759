/*
 * Drives the host against a real workspaces view holding two workspaces of test canvases, with a
 * sidebar that records each feed. One test counts the change notices that collapsing causes, the
 * other checks the canvas facts used for dropping panes.
 */
#include "OrvaneApp/window/TerminalWorkspacesSidebarHost.h"

#include <gtest/gtest.h>

#include "platform/appkit/Window.h"
// After the window, whose type the canvas uses.
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"

namespace orvane {
namespace {

using platform::makeRect;
using workspaces_test::TestCanvas;

class RecordingSidebar : public workspaces_test::PlainSidebar {
 public:
  // Keeps just the length of the list, enough to tell how many feeds came and how many workspaces
  // each one held.
  void updateWorkspaces(const std::vector<std::shared_ptr<TerminalWorkspace>>& workspaces, size_t) override {
    fed.push_back(workspaces.size());
  }
  std::vector<size_t> fed;
};

struct TerminalWorkspacesSidebarHostTest : ::testing::Test {
  void SetUp() override {
    first = TestCanvas::with({{TestCanvas::pane("a"), TestCanvas::pane("b")}, {TestCanvas::pane("c")}});
    view->append(first);
    view->append(TestCanvas::with({{TestCanvas::pane("d")}}));
    // Set after both appends, so the selections they make aren't counted.
    view->onChange = [this] { ++changes; };
    sidebar->fed.clear();
  }
  std::shared_ptr<RecordingSidebar> sidebar = std::make_shared<RecordingSidebar>();
  std::shared_ptr<TerminalWorkspacesView> view =
      TerminalWorkspacesView::make(makeRect(0, 0, 800, 600), sidebar);
  // Built from `view`, so it must stay declared after it: members are initialized in declaration
  // order.
  TerminalWorkspacesSidebarHost host{view};
  std::shared_ptr<TestCanvas> first;
  int changes = 0;
};

TEST_F(TerminalWorkspacesSidebarHostTest, CollapsingFeedsTheSidebarOnlyOnAChange) {
  auto& w = *view->workspaces()[0];
  const bool start = w.sidebarCollapsed;
  host.setCollapsed(start, w);
  EXPECT_EQ(changes, 0);
  host.setCollapsed(!start, w);
  EXPECT_EQ(w.sidebarCollapsed, !start);
  EXPECT_EQ(changes, 1);
  // One feed, listing both workspaces.
  EXPECT_EQ(sidebar->fed, (std::vector<size_t>{2}));

  // The requested state differs from the stranger's own, so only the membership check can stop
  // this call.
  TerminalWorkspace stranger(TestCanvas::with({}), std::nullopt);
  host.setCollapsed(!stranger.sidebarCollapsed, stranger);
  EXPECT_EQ(changes, 1);

  // The workspaces differ by now, so the first call changes one and the second finds nothing left
  // to change: 1 + 1 = 2.
  host.setAllCollapsed(false);
  host.setAllCollapsed(false);
  EXPECT_EQ(changes, 2);
  for (const auto& each : view->workspaces()) EXPECT_FALSE(each->sidebarCollapsed);
}

TEST_F(TerminalWorkspacesSidebarHostTest, InsertionAnchorFollowsTheColumn) {
  const auto panes = first->panes();  // a, b in one column, c in the next
  EXPECT_EQ(host.sidebarInsertionAnchor(*first, *panes[2], *panes[0], false), panes[0]);
  EXPECT_EQ(host.sidebarInsertionAnchor(*first, *panes[2], *panes[0], true), panes[1]);
  // c is last in its column, so nothing follows it.
  EXPECT_EQ(host.sidebarInsertionAnchor(*first, *panes[0], *panes[2], true), nullptr);
  EXPECT_EQ(host.canvasOf(*panes[1]), first);
  EXPECT_FALSE(host.isCanvasFull(*first));
  EXPECT_EQ(host.jobsSidebar(), sidebar.get());
}

}  // namespace
}  // namespace orvane
