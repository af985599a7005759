#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

TEST(AppDelegateWorkspaces, NewWorkspaceInheritsTheFocusedTerminalsDirectory) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  d.terminal(*w, 0, 0).directory = "/usr";
  d.application->key = w;
  d.take();
  d.delegate->newWorkspace();
  ASSERT_EQ(w->list.size(), 2u);
  EXPECT_EQ(w->selected, 1u);
  auto canvas = w->canvasAt(1);
  EXPECT_EQ(canvas->columns, 80);
  auto& t = static_cast<CommandTerminal&>(*canvas->paneList.at(0));
  EXPECT_EQ(t.directory, "/usr");
  EXPECT_EQ(t.frame.size, (platform::Size{d.delegate->newColumnWidth(80, 1, canvas.get()), 420}));
  EXPECT_EQ(d.take(),
            (Calls{"layout", "appendColumn " + t.terminalIDText() + " " + std::to_string(int(t.frame.size.width)),
                   "w firstResponder " + t.terminalIDText(), "w refresh", "w occlusion"}));
  EXPECT_TRUE(d.savePending());

  w->focused = std::make_shared<CommandPreview>(d.log);
  d.delegate->newWorkspace();
  EXPECT_EQ(static_cast<CommandTerminal&>(*w->canvasAt(2)->paneList.at(0)).directory, "/home")
      << "a focused preview gives nothing to inherit";
}

TEST(AppDelegateWorkspaces, NewWorkspaceWithoutAWindowOpensOne) {
  CommandDesk d;
  d.delegate->newWorkspace();
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
}

TEST(AppDelegateWorkspaces, AddWorkspaceForALaunchOrEmptyForARestore) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  d.delegate->addWorkspace(*w, "/work", "ls", "run-1", "id-5", true);
  auto& t = static_cast<CommandTerminal&>(*w->canvasAt(1)->paneList.at(0));
  EXPECT_EQ(t.terminalIDText(), "id-5");
  EXPECT_EQ(t.directory, "/work");
  EXPECT_EQ(t.launch, "ls");
  d.delegate->addWorkspace(*w, {}, {}, {}, {}, false);
  ASSERT_EQ(w->list.size(), 3u);
  EXPECT_TRUE(w->canvasAt(2)->paneList.empty());
  EXPECT_EQ(w->selected, 2u);
}

TEST(AppDelegateWorkspaces, CloseAsksOnceHoweverManyAreBusy) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b", "c"}});
  d.terminal(*w, 1, 0).running = true;
  d.terminal(*w, 1, 1).running = true;
  d.application->confirms = false;
  d.delegate->closeWorkspace(w->list[1], *w, true, true);
  EXPECT_EQ(w->list.size(), 2u);
  d.application->confirms = true;
  d.take();
  auto second = w->list[1];
  d.delegate->closeWorkspace(second, *w, true, true);
  ASSERT_EQ(d.application->alerts.size(), 2u);
  EXPECT_EQ(d.application->alerts[1].title, "Close workspace?");
  EXPECT_EQ(d.application->alerts[1].detail, "A process is still running in this workspace.");
  EXPECT_EQ(d.take(), (Calls{"goTo forget b", "goTo forget c", "goTo forget w#2", "b history 5000",
                             "c history 5000", "w removeWorkspace w#2"}));
  d.delegate->closeWorkspace(w->list[0], *w, false, false);
  const Calls calls = d.take();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 4),
            (Calls{"removeKeptOutput a", "w close"}))
      << "not undoable: the kept output goes, and the last workspace takes its window";
}

TEST(AppDelegateWorkspaces, ClosingTheOnlyWorkspaceUndoablyRecordsTheWindow) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  d.application->key = w;
  d.take();
  d.delegate->closeCurrentWorkspace();
  const Calls calls = d.take();
  EXPECT_EQ(std::vector<std::string>(calls.begin() + 2, calls.begin() + 4),
            (Calls{"a history 5000", "w close"}));
  EXPECT_EQ(d.closed(), Calls{"window"});
}

TEST(AppDelegateWorkspaces, PreviousAndNextWrapAround) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b"}, {"c"}});
  d.take();
  d.delegate->previousWorkspace();
  d.delegate->nextWorkspace();
  d.delegate->nextWorkspace();
  EXPECT_EQ(d.take(), (Calls{"w select 2", "w select 0", "w select 1"}));
}

// The engine's goto_tab bindings (Ctrl+Shift+1 to 8, and 9 for the last)
// choose among the window's workspaces; one past the last is not taken.
TEST(AppDelegateWorkspaces, TheEnginesTabNumbersChooseAWorkspace) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b"}, {"c"}});
  d.take();
  const auto go = [&](int32_t tab) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_GOTO_TAB;
    action.action.goto_tab = tab;
    const bool taken = d.delegate->handleTerminalAction(action, nullptr);
    platform::MainLoop::runUntilIdle();
    return taken;
  };
  EXPECT_TRUE(go(2));
  EXPECT_TRUE(go(PLINKET_GOTO_TAB_LAST));
  EXPECT_TRUE(go(PLINKET_GOTO_TAB_NEXT));
  EXPECT_TRUE(go(PLINKET_GOTO_TAB_PREVIOUS));
  EXPECT_FALSE(go(4));
  EXPECT_FALSE(go(0));
  EXPECT_EQ(d.take(), (Calls{"w select 1", "w select 2", "w select 0", "w select 2"}));
}

TEST(AppDelegateWorkspaces, MenuCommandsReachTheActiveWindow) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b"}});
  w->selected = 1;
  d.take();
  d.delegate->renameWorkspace();
  d.delegate->collapseAllWorkspaces();
  d.delegate->expandAllWorkspaces();
  EXPECT_EQ(d.take(), (Calls{"w rename 1", "w collapseAll", "w expandAll"}));
}

TEST(AppDelegateWorkspaces, SidebarAndNavigationChangesBecomeTheWindowsPreferences) {
  CommandDesk d;
  auto w = std::static_pointer_cast<CommandWindow>(
      d.delegate->createTerminal(nullptr, {}, {}, {}, {}, true, false));
  auto canvas = w->canvasAt(0);
  JobsSidebarSettings narrow = JobsSidebarSettings::make(true, 200, JobsSidebarSettings::Style::full);
  canvas->onSidebarSettingsChange(canvasSidebar(narrow));
  NavigationBarSettings bottom;
  bottom.position = NavigationBarSettings::Position::bottom;
  canvas->onNavigationSettingsChange(canvasNavigation(bottom));
  EXPECT_EQ(w->prefs.sidebar, narrow);
  EXPECT_EQ(w->prefs.navigation, bottom);
  EXPECT_EQ(canvas->preferences, w->prefs) << "spread to the canvas";
  EXPECT_EQ(d.delegate->lastWindowPreferences(), w->prefs);
  d.take();
  canvas->onChange();
  EXPECT_EQ(d.take(), Calls{"n1 occlusion"});
}

TEST(AppDelegateWorkspaces, MoveToAnotherWindow) {
  CommandDesk d;
  auto a = d.window("a", {{"x"}, {"y"}});
  auto b = d.window("b", {{"z"}});
  b->prefs.sidebar.isVisible = false;
  auto moving = a->list[1];
  d.take();
  EXPECT_TRUE(d.delegate->moveWorkspace(moving, b.get(), b->list[0], std::nullopt));
  ASSERT_EQ(b->list.size(), 2u);
  EXPECT_EQ(b->list[0], moving);
  EXPECT_EQ(a->list.size(), 1u);
  EXPECT_EQ(std::static_pointer_cast<CommandCanvas>(moving->canvas)->preferences, b->prefs);
  EXPECT_EQ(d.take(), (Calls{"a dismissOverview", "b dismissOverview", "a detach a#2", "b front",
                             "b select 0", "pan 120", "y resizeSurface force", "x updateFocus", "a occlusion",
                             "y updateFocus", "z updateFocus", "b occlusion"}));
  EXPECT_EQ(paneWindow(d.terminal(*b, 0, 0)), b) << "the panes now answer the new window";
}

TEST(AppDelegateWorkspaces, RefusedMovesReturnFalse) {
  CommandDesk d;
  auto a = d.window("a", {{"x"}, {"y"}});
  auto b = d.window("b", {{"z"}});
  EXPECT_FALSE(d.delegate->moveWorkspace(a->list[0], a.get(), a->list[1], std::nullopt)) << "already there";
  EXPECT_FALSE(d.delegate->moveWorkspace(a->list[1], a.get(), nullptr, std::nullopt)) << "already last";
  EXPECT_TRUE(d.delegate->moveWorkspace(a->list[1], a.get(), a->list[0], std::nullopt));
  EXPECT_FALSE(d.delegate->moveWorkspace(a->list[0], b.get(), a->list[1], std::nullopt))
      << "anchor elsewhere";
  b->isChangingFullscreen = true;
  EXPECT_FALSE(d.delegate->moveWorkspace(a->list[0], b.get(), nullptr, std::nullopt));
  b->isChangingFullscreen = false;
  a->sheet = true;
  EXPECT_FALSE(d.delegate->moveWorkspace(a->list[0], b.get(), nullptr, std::nullopt));
  EXPECT_EQ(a->list.size(), 2u);
  EXPECT_EQ(b->list.size(), 1u);
}

TEST(AppDelegateWorkspaces, MovingTheOnlyWorkspaceToANewWindowClosesTheSource) {
  CommandDesk d;
  auto a = d.window("a", {{"x"}});
  auto moving = a->list[0];
  d.take();
  EXPECT_TRUE(d.delegate->moveWorkspace(moving, nullptr, nullptr, platform::Point{1500, 300}));
  auto n = d.hosts->windows.at(0);
  EXPECT_EQ(n->list.at(0), moving);
  const Calls calls = d.take();
  for (const char* expected :
       {"n1 cascade 100,660", "n1 placeTopLeft 1500,300", "n1 applyAppearance", "pan 120", "a close"}) {
    EXPECT_TRUE(std::find(calls.begin(), calls.end(), expected) != calls.end()) << expected;
  }
  EXPECT_EQ(n->keptFrame, n->frame());
  EXPECT_EQ(d.delegate->terminalWindows(), (std::vector<std::shared_ptr<DelegateWindow>>{n}));
}

}  // namespace
}  // namespace orvane
