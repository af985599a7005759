/*
 * Runs the workspace commands and closeWorkspace() on real windows: adding, closing, selecting,
 * renaming and collapsing workspaces, and moving them between windows. WorkspaceDesk builds
 * windows with a given number of workspaces, and the tests then compare the windows' workspace
 * lists, selected index and canvases before and after a command. Closing is also judged by what
 * the desk keeps: the questions asked, the closed items and the kept terminal output. Some tests
 * set the screen scale before a terminal is added, because column widths are measured with it.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/canvas/TerminalCanvasView.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "OrvaneApp/window/TerminalWorkspacesView.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// Windows of real workspaces, each made as the delegate adds one.
struct WorkspaceDesk : RealDesk {
  // A window of `count` workspaces, each with its terminal; the first is
  // selected.
  std::shared_ptr<TerminalWindow> spaces(size_t count, std::optional<std::string> directory = std::nullopt) {
    // The window arrives with its first workspace, so the loop adds count - 1 more; a count of 0
    // still gives one.
    auto w = window(std::move(directory));
    while (w->workspaceList().size() < count)
      delegate->workspaceCommands().add(*w, std::nullopt, std::nullopt, std::nullopt, std::nullopt, true);
    // Adding a workspace selects it, so the selection is put back on the first.
    w->selectWorkspace(0);
    return w;
  }
  static std::shared_ptr<TerminalCanvasView> canvas(const TerminalWindow& w, size_t index) {
    return w.workspaceList().at(index)->canvas;
  }
  // The first terminal of that workspace; at() throws if the canvas is empty, which stops the test
  // at the wrong index.
  static std::shared_ptr<TerminalView> terminal(const TerminalWindow& w, size_t index) {
    return canvas(w, index)->terminalFaces().at(0);
  }
  static std::vector<bool> collapsed(const TerminalWindow& w) {
    std::vector<bool> out;
    // Held in a local so that what the loop walks over lasts until the loop ends.
    const auto facts = w.workspaces();
    for (const auto& fact : *facts) out.push_back(fact.sidebarCollapsed);
    return out;
  }
};

TEST(AppDelegateWorkspaces, NewWorkspaceInheritsTheFocusedTerminalsDirectory) {
  WorkspaceDesk d;
  auto w = d.spaces(1, "/usr");
  d.application->key = w;
  // The screen's scale, as the canvas measures before it joins the window.
  d.application->screenScale = 1;
  // Clears a save left over from setting up, so that the pending one at the end comes from
  // newWorkspace().
  d.delegate->sessionSaver().cancel();
  d.delegate->workspaceCommands().newWorkspace();
  ASSERT_EQ(w->workspaceList().size(), 2u);
  EXPECT_EQ(w->selectedIndex(), 1u);
  const auto canvas = d.canvas(*w, 1);
  ASSERT_EQ(canvas->terminalFaces().size(), 1u);
  const auto t = canvas->terminalFaces()[0];
  EXPECT_EQ(t->workingDirectory(), "/usr");
  EXPECT_NE(t->surface(), nullptr);
  // The expected width is asked for with the same 80 columns and the scale of 1 set above, so the
  // test does not depend on the size of a font.
  EXPECT_EQ(canvas->columnWidth(0), d.delegate->newPaneSize().newColumnWidth(80, 1, canvas.get())) << "80 columns wide";
  EXPECT_EQ(w->focusedDelegatePane(), t) << "the new terminal takes the focus";
  EXPECT_TRUE(d.savePending());
}

TEST(AppDelegateWorkspaces, AFocusedPreviewGivesNoDirectoryToInherit) {
  WorkspaceDesk d;
  auto w = d.spaces(1, "/usr");
  d.application->key = w;
  const auto preview = d.preview(*d.canvas(*w, 0));
  ASSERT_NE(preview, nullptr);
  // The directory comes from the focused pane, so the preview has to be selected and not just
  // present.
  d.canvas(*w, 0)->select(*preview);
  ASSERT_EQ(w->focusedDelegatePane(), preview);
  d.delegate->workspaceCommands().newWorkspace();
  ASSERT_EQ(w->workspaceList().size(), 2u);
  EXPECT_EQ(d.terminal(*w, 1)->workingDirectory(), d.commands->startingDirectory());
  // Guards the check above: if the starting directory were "/usr" as well, it could not tell
  // inheriting from falling back.
  EXPECT_NE(d.commands->startingDirectory(), "/usr");
}

TEST(AppDelegateWorkspaces, NewWorkspaceWithoutAWindowOpensOne) {
  WorkspaceDesk d;
  d.delegate->workspaceCommands().newWorkspace();
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  // One terminal, so the window was not opened and then given a further workspace on top.
  EXPECT_EQ(d.delegate->terminalWindows()[0]->terminalViews().size(), 1u);
}

TEST(AppDelegateWorkspaces, AddWorkspaceForALaunchOrEmptyForARestore) {
  WorkspaceDesk d;
  auto w = d.spaces(1);
  const auto ran = d.home.path / "ran";
  // The arguments after the window are the directory, the command, the launch's completion ID and
  // the terminal's own ID. The last one says whether to start a terminal.
  d.delegate->workspaceCommands().add(*w, "/tmp", "touch " + ran.string(), "run-1", paneUUID(5), true);
  auto t = std::dynamic_pointer_cast<TerminalView>(d.terminal(*w, 1));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->terminalID().text(), paneUUID(5));
  EXPECT_EQ(t->workingDirectory(), "/tmp");
  EXPECT_EQ(t->launcherCompletionID, "run-1");
  EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(ran); })) << "the launch command ran";

  // With false the workspace has no pane, ready for a restore to fill, but it is selected all the
  // same.
  d.delegate->workspaceCommands().add(*w, {}, {}, {}, {}, false);
  ASSERT_EQ(w->workspaceList().size(), 3u);
  EXPECT_EQ(d.canvas(*w, 2)->paneCount(), 0);
  EXPECT_EQ(w->selectedIndex(), 2u);
}

TEST(AppDelegateWorkspaces, CloseAsksOnceHoweverManyAreBusy) {
  WorkspaceDesk d;
  auto w = d.spaces(2);
  // The second workspace now has two terminals, which must still lead to a single question.
  d.append(*d.canvas(*w, 1));
  const auto a = d.terminal(*w, 0);
  // Stands in for saved output of the terminal in the first workspace, to see which close removes
  // it.
  d.keep(a->terminalID().text(), "kept");
  d.application->confirms = false;
  d.delegate->closeWorkspace(w->workspaceList()[1], *w, true, true);
  EXPECT_EQ(w->workspaceList().size(), 2u);
  d.application->confirms = true;
  d.delegate->closeWorkspace(w->workspaceList()[1], *w, true, true);
  ASSERT_EQ(d.application->alerts.size(), 2u) << "one question each time for both busy terminals";
  EXPECT_EQ(d.application->alerts[1].title, "Close workspace?");
  EXPECT_EQ(d.application->alerts[1].detail, "A process is still running in this workspace.");
  EXPECT_EQ(w->workspaceList().size(), 1u);
  EXPECT_EQ(d.closed(), Calls{"workspace"});

  // No question and no undo. This is the last workspace, so the window closes with it, and because
  // the close is not undoable the closed items stay as they were while the terminal's kept output
  // is deleted.
  d.delegate->closeWorkspace(w->workspaceList()[0], *w, false, false);
  EXPECT_FALSE(d.hasKept(a->terminalID().text())) << "not undoable: the kept output goes";
  EXPECT_TRUE(d.delegate->terminalWindows().empty()) << "the last workspace takes its window";
  EXPECT_EQ(d.closed(), Calls{"workspace"});
}

TEST(AppDelegateWorkspaces, ClosingTheOnlyWorkspaceUndoablyRecordsTheWindow) {
  WorkspaceDesk d;
  auto w = d.spaces(1);
  d.application->key = w;
  // Undoing has to bring back the window and not a workspace without one, so closing the last
  // workspace is recorded as a window.
  d.delegate->workspaceCommands().closeCurrent();
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
  EXPECT_EQ(d.closed(), Calls{"window"});
}

// The rail's new-terminal button of a workspace selects it and adds a
// terminal in a column to the right there, as New Terminal Right does.
TEST(AppDelegateWorkspaces, TheRailsNewTerminalButtonAddsAColumnToItsWorkspace) {
  WorkspaceDesk d;
  auto w = d.spaces(2);
  d.application->key = w;
  d.application->screenScale = 1;
  ASSERT_EQ(d.canvas(*w, 1)->columnCount(), 1u);
  // The first workspace is selected, so the button of the second must both select it and add the
  // column there, leaving the first as it was.
  w->workspaceHost()->railNewTerminal(1);
  EXPECT_EQ(w->selectedIndex(), 1u);
  EXPECT_EQ(d.canvas(*w, 1)->columnCount(), 2u);
  EXPECT_EQ(d.canvas(*w, 0)->columnCount(), 1u);
}

TEST(AppDelegateWorkspaces, PreviousAndNextWrapAround) {
  WorkspaceDesk d;
  auto w = d.spaces(3);
  std::vector<size_t> selected;
  // From index 0 of three: -1 wraps to 2, +1 wraps to 0, and +1 goes to 1. No key window is set,
  // so the command finds the active one.
  for (int step : {-1, 1, 1}) {
    d.delegate->workspaceCommands().select(step);
    selected.push_back(w->selectedIndex());
  }
  EXPECT_EQ(selected, (std::vector<size_t>{2, 0, 1}));
}

// The engine's goto_tab bindings (Ctrl+Shift+1 to 8, and 9 for the last)
// choose among the window's workspaces; one past the last is the last.
TEST(AppDelegateWorkspaces, TheEnginesTabNumbersChooseAWorkspace) {
  WorkspaceDesk d;
  auto w = d.spaces(3);
  // Gives the selected index after the action, or nullopt if the engine's action was not taken.
  // The main loop has to run first, as the selection changes on a later turn.
  const auto go = [&](int32_t tab) {
    plinket_action_s action{};
    action.tag = PLINKET_ACTION_GOTO_TAB;
    action.action.goto_tab = tab;
    const bool taken = d.delegate->engineActions().handle(action, nullptr);
    platform::MainLoop::runUntilIdle();
    return taken ? std::optional(w->selectedIndex()) : std::nullopt;
  };
  // Tab numbers count from 1, so 2 is index 1. Next from the last and previous from the first wrap
  // around, and 4 in a window of three stops at index 2.
  EXPECT_EQ(go(2), 1u);
  EXPECT_EQ(go(PLINKET_GOTO_TAB_LAST), 2u);
  EXPECT_EQ(go(PLINKET_GOTO_TAB_NEXT), 0u);
  EXPECT_EQ(go(PLINKET_GOTO_TAB_PREVIOUS), 2u);
  EXPECT_EQ(go(1), 0u);
  EXPECT_EQ(go(4), 2u);
  // 0 names no tab: the action is refused and the selection stays where the call before left it.
  EXPECT_EQ(go(0), std::nullopt);
  EXPECT_EQ(w->selectedIndex(), 2u);
}

TEST(AppDelegateWorkspaces, MenuCommandsReachTheActiveWindow) {
  WorkspaceDesk d;
  auto w = d.spaces(2);
  w->selectWorkspace(1);
  auto* host = std::dynamic_pointer_cast<TerminalWindow>(w)->workspaceHost();
  std::string asked;
  // Answers at once with a new title instead of showing a prompt, and keeps what was asked.
  host->promptForText = [&](const std::string& message, const std::string& text, const std::string&,
                            std::function<void(std::optional<std::string>)> done) {
    asked = message + " " + text;
    done("Servers");
    return std::function<void()>();
  };
  d.delegate->workspaceCommands().renameCurrent();
  // The message and the field's text joined by a space: "Rename Workspace", then the current title
  // "Workspace 2".
  EXPECT_EQ(asked, "Rename Workspace Workspace 2");
  EXPECT_EQ(w->workspaces()->at(1).title, "Servers");
  d.delegate->workspaceCommands().setAllCollapsed(true);
  EXPECT_EQ(d.collapsed(*w), (std::vector<bool>{true, true}));
  d.delegate->workspaceCommands().setAllCollapsed(false);
  EXPECT_EQ(d.collapsed(*w), (std::vector<bool>{false, false}));
}

TEST(AppDelegateWorkspaces, SidebarAndNavigationChangesBecomeTheWindowsPreferences) {
  WorkspaceDesk d;
  auto w = d.delegate->windowMaker().terminalWindow(nullptr, {}, {}, {}, {}, true, false);
  ASSERT_NE(w, nullptr);
  auto canvas = w->activeCanvasView();
  ASSERT_NE(canvas, nullptr);
  JobsSidebarSettings narrow = JobsSidebarSettings::make(true, 200, JobsSidebarSettings::Style::full);
  // Calls the canvas's callback directly, as a change made in the canvas would.
  canvas->onSidebarSettingsChange(canvasSidebar(narrow));
  NavigationBarSettings bottom;
  bottom.position = NavigationBarSettings::Position::bottom;
  canvas->onNavigationSettingsChange(canvasNavigation(bottom));
  // The sidebar set first is still there after the navigation change, so one callback does not
  // overwrite the other's part.
  EXPECT_EQ(w->windowPreferences().sidebar, narrow);
  EXPECT_EQ(w->windowPreferences().navigation, bottom);
  EXPECT_EQ(canvas->navigationSettings(), canvasNavigation(bottom)) << "spread to the canvas";
  EXPECT_EQ(d.delegate->lastWindowPreferences().value(), w->windowPreferences());
}

TEST(AppDelegateWorkspaces, MoveToAnotherWindow) {
  WorkspaceDesk d;
  auto a = d.spaces(2);
  auto b = d.spaces(1);
  // The two windows must differ in their preferences, or the comparison at the end could not show
  // whose the moved canvas took.
  WindowPreferences hidden = b->windowPreferences();
  hidden.sidebar.isVisible = false;
  b->setWindowPreferences(hidden);
  const auto moving = a->workspaceList()[1];
  const auto y = d.terminal(*a, 1);
  // The third argument is the workspace to land in front of, here the first one of b, so the moved
  // one ends up at index 0.
  EXPECT_TRUE(d.delegate->workspaceCommands().move(moving, b.get(), b->workspaceList()[0], std::nullopt));
  ASSERT_EQ(b->workspaceList().size(), 2u);
  EXPECT_EQ(b->workspaceList()[0], moving);
  EXPECT_EQ(b->selectedIndex(), 0u) << "selected where it lands";
  EXPECT_EQ(a->workspaceList().size(), 1u);
  EXPECT_EQ(moving->canvas->hostWindow(), b);
  EXPECT_EQ(paneWindow(*y), b) << "the panes now answer the new window";
  EXPECT_NE(y->surface(), nullptr) << "the terminal moved with its surface";
  const auto movedCanvas = moving->canvas;
  EXPECT_EQ(movedCanvas->jobsSidebarSettings(), canvasSidebar(hidden.sidebar)) << "the new window's preferences";
  EXPECT_NE(a->workspaceList()[0]->canvas->jobsSidebarSettings(),
            movedCanvas->jobsSidebarSettings());
}

TEST(AppDelegateWorkspaces, RefusedMovesReturnFalse) {
  WorkspaceDesk d;
  auto a = d.spaces(2);
  auto b = d.spaces(1);
  // A copy of the list: its indices go on naming the same two workspaces after the move below has
  // swapped them.
  const auto list = a->workspaceList();
  EXPECT_FALSE(d.delegate->workspaceCommands().move(list[0], a.get(), list[1], std::nullopt)) << "already there";
  // Without an anchor the workspace goes to the end, where this one already is.
  EXPECT_FALSE(d.delegate->workspaceCommands().move(list[1], a.get(), nullptr, std::nullopt)) << "already last";
  EXPECT_TRUE(d.delegate->workspaceCommands().move(list[1], a.get(), list[0], std::nullopt));
  EXPECT_EQ(a->workspaceList(), (std::vector{list[1], list[0]}));
  // The anchor has to be in the target window, and list[1] is in a.
  EXPECT_FALSE(d.delegate->workspaceCommands().move(list[0], b.get(), list[1], std::nullopt)) << "anchor elsewhere";
  // A target in the middle of a full screen change takes no workspace; further down, a sheet on
  // the source window blocks the move as well.
  b->isChangingFullscreen = true;
  EXPECT_FALSE(d.delegate->workspaceCommands().move(list[0], b.get(), nullptr, std::nullopt));
  b->isChangingFullscreen = false;
  const std::shared_ptr<void> sheet = std::dynamic_pointer_cast<TerminalWindow>(a)->attachSheet();
  EXPECT_FALSE(d.delegate->workspaceCommands().move(list[0], b.get(), nullptr, std::nullopt));
  EXPECT_EQ(a->workspaceList().size(), 2u);
  EXPECT_EQ(b->workspaceList().size(), 1u);
}

TEST(AppDelegateWorkspaces, MovingTheOnlyWorkspaceToANewWindowClosesTheSource) {
  WorkspaceDesk d;
  auto a = d.spaces(1);
  const auto moving = a->workspaceList()[0];
  // No target window but a point asks for a new window there.
  EXPECT_TRUE(d.delegate->workspaceCommands().move(moving, nullptr, nullptr, platform::Point{1500, 300}));
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  const auto n = d.delegate->terminalWindows()[0];
  // One window is left whether or not the move worked, so the count alone would not show that it
  // is a new one.
  EXPECT_NE(n, a) << "the source closed";
  EXPECT_EQ(n->workspaceList().at(0), moving);
  EXPECT_EQ(n->frame().x, 1500);
  // Frames have their origin at the bottom left, so the top edge is y plus the height, and that is
  // what must lie at 300.
  EXPECT_EQ(n->frame().y + n->frame().height, 300) << "its top left where it was dropped";
  EXPECT_EQ(n->sessionFrame(), n->frame());
}

}  // namespace
}  // namespace orvane
