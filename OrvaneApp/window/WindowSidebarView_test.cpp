#include "OrvaneApp/window/WindowSidebarView.h"

#include <gtest/gtest.h>

#include "OrvaneApp/ui/AmbientMotion.h"
#include "platform/appkit/Window.h"
// After the window, whose type the canvas uses.
#include "OrvaneApp/window/TerminalWorkspacesView_test_util.h"

namespace orvane {
namespace {

using platform::makeRect;
using platform::View;
using workspaces_test::TestCanvas;

struct WindowSidebarViewTest : ::testing::Test {
  void SetUp() override {
    sidebar->attach(view);
    window.setContentView(view);
    for (int i = 0; i < 3; ++i) view->append(TestCanvas::with({{TestCanvas::pane("p")}}));
    sidebar->setFrame(makeRect(0, 0, 260, 600));
    window.displayIfNeeded();
  }
  std::shared_ptr<WindowSidebarView> sidebar = WindowSidebarView::make();
  std::shared_ptr<TerminalWorkspacesView> view = TerminalWorkspacesView::make(makeRect(0, 0, 800, 600), sidebar);
  platform::Window window{makeRect(0, 0, 800, 600)};
};

TEST_F(WindowSidebarViewTest, TheStyleChoosesTheListOrTheRailAndBothFollowTheWorkspaces) {
  TerminalSidebarView& list = *sidebar->terminalList();
  EXPECT_FALSE(list.isHidden());
  EXPECT_TRUE(sidebar->rail().isHidden());
  ASSERT_EQ(list.numberOfRows(), 3);  // collapsed headers; the test panes are no sidebar panes
  EXPECT_EQ(list.workspace(2), view->workspaces()[2]);
  EXPECT_EQ(list.selectedWorkspace(), 2u);

  sidebar->setMinimal(true);
  EXPECT_TRUE(list.isHidden());
  EXPECT_FALSE(sidebar->rail().isHidden());
  EXPECT_EQ(sidebar->rail().workspaces().size(), 3u);
  EXPECT_EQ(sidebar->rail().selected(), 2);

  view->reorder(view->workspaces()[2], view->workspaces()[0]);
  EXPECT_EQ(list.workspace(0), view->workspaces()[0]);
  EXPECT_EQ(sidebar->rail().selected(), 0);
}

// A terminal that reports one running job.
struct Busy : ActivityList::PaneObject {};

TEST_F(WindowSidebarViewTest, TheActivityCardSitsOnTheBottomEdgeUnderTheList) {
  JobsSidebarView& jobs = sidebar->jobs();
  EXPECT_TRUE(jobs.isHidden()) << "no activity, no card";
  // Without the panes' limits: 2 points down, to the bottom margin.
  EXPECT_EQ(sidebar->terminalList()->frame(), makeRect(0, 2, 260, 600 - SidebarRailView::bottomMargin - 2));

  auto busy = std::make_shared<Busy>();
  jobs.panes = [busy] {
    ActivityList::Items items;
    ProgramStatus job;
    job.id = "build";
    job.state = ProgramStatus::State::working;
    items.jobs.push_back({job, {"job:build", "working"}});
    return std::vector<ActivityList::Pane>{{busy, 1, "zsh", "Main", items}};
  };
  jobs.refreshEntries();
  ASSERT_FALSE(jobs.isHidden());
  EXPECT_EQ(jobs.frame(), makeRect(0, 600 - SidebarRailView::bottomMargin - ActivityCardView::headerHeight, 260,
                                   ActivityCardView::headerHeight));
  EXPECT_EQ(sidebar->terminalList()->frame().maxY(), jobs.frame().minY() - 2);

  // Opened, it grows upwards from the bottom edge.
  jobs.toggleActivity();
  EXPECT_GT(jobs.frame().size.height, ActivityCardView::headerHeight);
  EXPECT_EQ(jobs.frame().maxY(), 600 - SidebarRailView::bottomMargin + WorkspaceCard::bottomGap);
  EXPECT_EQ(sidebar->terminalList()->frame().maxY(), jobs.frame().minY() - 2);

  sidebar->setMinimal(true);
  EXPECT_TRUE(jobs.isHidden()) << "the minimal style has no card";
}

// The card stands on the panes' bottom edge and never rises above the
// list's top, the first card's less the selection's reach.
TEST_F(WindowSidebarViewTest, TheActivityCardKeepsWithinThePanesLimits) {
  JobsSidebarView& jobs = sidebar->jobs();
  auto busy = std::make_shared<Busy>();
  jobs.panes = [busy] {
    ActivityList::Items items;
    for (int i = 0; i < 7; ++i) {
      ProgramStatus job;
      job.id = "build" + std::to_string(i);
      job.state = ProgramStatus::State::working;
      items.jobs.push_back({job, {"job:" + job.id, "working"}});
    }
    return std::vector<ActivityList::Pane>{{busy, 1, "zsh", "Main", items}};
  };
  sidebar->setLimits(40, 500);
  jobs.refreshEntries();
  const double listTop = 40 - JobsSidebarView::cardTopOffset;
  EXPECT_EQ(jobs.frame().maxY(), 500);
  EXPECT_EQ(sidebar->terminalList()->frame().minY(), listTop);
  EXPECT_EQ(sidebar->terminalList()->frame().maxY(), jobs.frame().minY() - 2);

  // Open in a sidebar too short for its rows, it stops at the list's top.
  jobs.toggleActivity();
  sidebar->setFrame(makeRect(0, 0, 260, 200));
  sidebar->setLimits(40, 190);
  EXPECT_EQ(jobs.frame().minY(), listTop);
  EXPECT_EQ(sidebar->terminalList()->frame(), makeRect(0, listTop, 260, 0)) << "the card covers the rows";
}

TEST_F(WindowSidebarViewTest, ARightClickOnACaretOpensThatWorkspacesMenu) {
  sidebar->setMinimal(true);
  window.displayIfNeeded();
  const auto caret = sidebar->rail().caretFrame(1);
  ASSERT_TRUE(caret);
  const auto second = view->workspaces()[1];
  const auto menu = sidebar->menuAt(sidebar->convertPointFrom({caret->midX(), caret->midY()}, &sidebar->rail()));
  ASSERT_TRUE(menu);
  // The second workspace: it can move both ways.
  const auto enabled = [&](const std::string& title) {
    for (const auto& item : *menu)
      if (item.title == title) return item.enabled;
    ADD_FAILURE() << title;
    return false;
  };
  EXPECT_TRUE(enabled("Move Up"));
  EXPECT_TRUE(enabled("Move Down"));
  for (const auto& item : *menu)
    if (item.title == "Move Up") item.action();
  EXPECT_EQ(view->workspaces()[0], second);
  // Blank space offers the selected canvas's edge menu; a test canvas has none.
  EXPECT_FALSE(sidebar->menuAt({20, 590}));
}

// The terminal list's host.

TEST_F(WindowSidebarViewTest, CollapsingFeedsTheListAndTheRailOnlyOnAChange) {
  int changes = 0;
  view->onChange = [&] { ++changes; };
  const auto w = view->workspaces()[0];
  const bool start = w->sidebarCollapsed;
  sidebar->setCollapsed(start, w);
  EXPECT_EQ(changes, 0);
  sidebar->setCollapsed(!start, w);
  EXPECT_EQ(w->sidebarCollapsed, !start);
  EXPECT_EQ(changes, 1);
  EXPECT_EQ(sidebar->rail().workspaces().at(0).expanded, start) << "the rail is fed again";
  EXPECT_EQ(sidebar->rail().workspaces().at(1).expanded, !start);

  const auto stranger = std::make_shared<TerminalWorkspace>(TestCanvas::with({}), std::nullopt);
  sidebar->setCollapsed(!stranger->sidebarCollapsed, stranger);
  EXPECT_EQ(changes, 1);

  sidebar->setAllCollapsed(false);
  sidebar->setAllCollapsed(false);
  EXPECT_EQ(changes, 2);
  for (const auto& each : view->workspaces()) EXPECT_FALSE(each->sidebarCollapsed);
  for (const auto& each : sidebar->rail().workspaces()) EXPECT_TRUE(each.expanded);
}

TEST_F(WindowSidebarViewTest, TheListFindsWhereADroppedPaneLands) {
  auto first = TestCanvas::with({{TestCanvas::pane("a"), TestCanvas::pane("b")}, {TestCanvas::pane("c")}});
  view->append(first);
  const auto workspace = view->workspaces().back();
  const auto panes = first->panes();  // a, b in one column, c in the next
  // From another column a pane lands as a column of its own: before the
  // target's column or after it, never inside it.
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[2], *panes[0], false), panes[0]);
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[2], *panes[1], false), panes[0]);
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[2], *panes[0], true), panes[2]);
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[0], *panes[2], true), nullptr);
  // Within its own column it goes beside the target.
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[1], *panes[0], false), panes[0]);
  EXPECT_EQ(sidebar->sidebarInsertionAnchor(workspace, *panes[0], *panes[1], true), panes[2]);
  EXPECT_EQ(sidebar->workspaceOf(*panes[1]), workspace);
  EXPECT_EQ(sidebar->workspaceOf(View()), nullptr);
  EXPECT_FALSE(sidebar->isFull(workspace));
  EXPECT_EQ(sidebar->jobsSidebar(), sidebar.get());
  ASSERT_NE(sidebar->terminalList()->host(), nullptr);
  EXPECT_EQ(sidebar->terminalList()->host()->jobsSidebar(), sidebar.get())
      << "the list asks the sidebar that holds it";

  sidebar->selectWorkspace(0, false);
  EXPECT_EQ(sidebar->sidebarSelectedIndex(), 0u);
  sidebar->selectWorkspace(9, false);
  EXPECT_EQ(sidebar->sidebarSelectedIndex(), 0u) << "no such workspace";
}

TEST_F(WindowSidebarViewTest, AfterAPollTheRailShowsWhatTheListRead) {
  sidebar->setMinimal(true);
  view->workspaces()[0]->title = "Servers";
  // A poll tick reads the workspaces into the list alone, then refreshes.
  sidebar->terminalList()->update(WindowSidebarView::records(view->workspaces()), view->selectedIndex());
  ASSERT_NE(sidebar->rail().workspaces().at(0).title, "Servers");
  sidebar->refreshJobsSidebar();
  EXPECT_EQ(sidebar->rail().workspaces().at(0).title, "Servers");
}

// The list asks the desktop: its wish for less motion, as the system
// reports it.
TEST_F(WindowSidebarViewTest, TheListFollowsTheDesktopsWishForLessMotion) {
  TerminalSidebarView& list = *sidebar->terminalList();
  const AmbientMotion::System saved = AmbientMotion::system();
  for (const bool reduce : {true, false}) {
    AmbientMotion::system().reduceMotion = [reduce] { return reduce; };
    ASSERT_TRUE(list.reducesMotion);
    EXPECT_EQ(list.reducesMotion(), reduce);
  }
  AmbientMotion::system() = saved;
  ASSERT_TRUE(list.isApplicationActive && list.currentModifiers);
}

}  // namespace
}  // namespace orvane
