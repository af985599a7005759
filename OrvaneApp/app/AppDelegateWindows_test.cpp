#include <gtest/gtest.h>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

WindowPreferences hiddenSidebar() {
  WindowPreferences p;
  p.sidebar.isVisible = false;
  return p;
}

TEST(AppDelegateWindows, FirstWindowFitsItsTerminalAndIsCentred) {
  CommandDesk d;
  d.delegate->newWindow();
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  auto w = d.hosts->windows.at(0);
  const std::string id = w->canvasAt(0)->paneList.at(0)->asTerminal()->terminalIDText();
  EXPECT_EQ(d.take(),
            (Calls{"n1 center", "n1 restoreGeometry", "appendColumn " + id + " 777", "fit " + id + " 80",
                   "n1 fitWindow " + id, "n1 center", "n1 front", "n1 applyAppearance",
                   "n1 firstResponder " + id, id + " updateFocus", "n1 occlusion"}));
  EXPECT_FALSE(w->fitsFirstTerminal);
  EXPECT_EQ(w->keptFrame, w->frame());
  EXPECT_EQ(d.application->activations, 1);
  EXPECT_EQ(w->chrome, std::make_tuple(0.8, 0.25, std::optional<std::string>("#102030")));
  EXPECT_EQ(static_cast<CommandTerminal&>(*w->canvasAt(0)->paneList[0]).directory, "/home");
}

TEST(AppDelegateWindows, SecondWindowCascadesAndInheritsDirectoryAndPreferences) {
  CommandDesk d;
  auto first = d.window("w", {{"a"}});
  d.terminal(*first, 0, 0).directory = "/usr";
  first->prefs = hiddenSidebar();
  first->restoresFrame = true;
  d.application->key = first;
  d.take();
  d.delegate->newWindow();
  auto w = d.hosts->windows.at(0);
  const Calls calls = d.take();
  EXPECT_TRUE(std::find(calls.begin(), calls.end(), "n1 cascade 100,660") != calls.end());
  EXPECT_FALSE(
      std::any_of(calls.begin(), calls.end(), [](const auto& c) { return c.find("fitWindow") != c.npos; }));
  EXPECT_EQ(w->prefs, hiddenSidebar());
  EXPECT_EQ(static_cast<CommandTerminal&>(*w->canvasAt(0)->paneList[0]).directory, "/usr");
}

TEST(AppDelegateWindows, RestoringWindowNeitherRestoresFrameNorFits) {
  CommandDesk d;
  d.delegate->setRestoringSession(true);
  auto w = d.delegate->createTerminalWindow(nullptr);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->fitsFirstTerminal);
  EXPECT_FALSE(d.log.has("n1 restoreGeometry"));
}

TEST(AppDelegateWindows, NoWindowWithoutEngineOrSettings) {
  CommandDesk d;
  d.hosts->windowSettings = false;
  EXPECT_EQ(d.delegate->createTerminalWindow(nullptr), nullptr);
  d.delegate->newWindow();
  d.hosts->windowSettings = true;
  d.delegate->setPlinket(nullptr);
  EXPECT_EQ(d.delegate->createTerminal(nullptr, "/", {}, {}, {}, true, true), nullptr);
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
  EXPECT_EQ(d.hosts->windowsMade, 0);
}

TEST(AppDelegateWindows, NewWindowTakesLastPreferencesWithoutAnOpenWindow) {
  CommandDesk d;
  d.delegate->setLastWindowPreferences(hiddenSidebar());
  d.delegate->newWindow();
  EXPECT_EQ(d.hosts->windows.at(0)->prefs, hiddenSidebar());
}

TEST(AppDelegateWindows, CreateTerminalForALaunch) {
  CommandDesk d;
  auto w = std::static_pointer_cast<CommandWindow>(
      d.delegate->createTerminal(nullptr, "/work", "make", "run-7", "id-9", false, true));
  ASSERT_TRUE(w);
  auto& t = static_cast<CommandTerminal&>(*w->canvasAt(0)->paneList.at(0));
  EXPECT_EQ(t.terminalIDText(), "id-9");
  EXPECT_EQ(t.directory, "/work");
  EXPECT_EQ(t.launch, "make");
  EXPECT_EQ(t.completion, "run-7");
  EXPECT_TRUE(d.log.has("n1 orderFront"));
  EXPECT_FALSE(d.log.has("n1 front")) << "not made key";
  EXPECT_EQ(d.application->activations, 0);

  auto empty = std::static_pointer_cast<CommandWindow>(
      d.delegate->createTerminal(w.get(), std::nullopt, {}, {}, {}, true, false));
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->list.size(), 1u);
  EXPECT_TRUE(empty->canvasAt(0)->paneList.empty()) << "an empty workspace for the caller to fill";
  EXPECT_TRUE(d.log.has("n2 front"));
  EXPECT_EQ(d.application->activations, 1) << "an empty window for a restore activates too";
}

TEST(AppDelegateWindows, CloseTerminalsAsksOnceThenRecordsInOrder) {
  CommandDesk d;
  auto a = d.window("a", {{"x"}});
  auto b = d.window("b", {{"y", "z"}});
  d.terminal(*b, 0, 1).running = true;
  d.application->confirms = false;
  d.delegate->closeTerminals({a, b});
  EXPECT_EQ(d.delegate->terminalWindows().size(), 2u);
  d.application->confirms = true;
  d.take();
  d.delegate->closeTerminals({a, b});
  ASSERT_EQ(d.application->alerts.size(), 2u);
  EXPECT_EQ(d.application->alerts[1].title, "Close these terminals?");
  EXPECT_EQ(d.application->alerts[1].detail, "A process is still running in one or more terminals.");
  const Calls calls = d.take();
  EXPECT_EQ(calls.at(3), "a close") << "after keeping x, y and z's output";
  EXPECT_EQ(d.closed(), (Calls{"window", "window"}));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

TEST(AppDelegateWindows, SetAliasAsksTheFocusedPaneAndSaysWhyAnAliasIsRefused) {
  CommandDesk d;
  auto w = d.window("w", {{"a", "b"}});
  d.application->key = w;
  d.delegate->setTerminalAlias();
  EXPECT_TRUE(
      d.log.has("w prompt Set Alias | Scripts address this terminal as @alias. Aliases are unique. Leave it "
                "empty to remove the alias. |  | Set"));
  w->prompt(" build ");
  EXPECT_EQ(d.terminal(*w, 0, 0).aliasValue, "build");
  EXPECT_TRUE(d.application->alerts.empty());

  w->focused = w->canvasAt(0)->paneList[1];
  d.delegate->setTerminalAlias();
  w->prompt("build");
  EXPECT_EQ(d.terminal(*w, 0, 1).aliasValue, std::nullopt);
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Set Alias");
  EXPECT_EQ(d.application->alerts[0].detail, "@build is already in use. Aliases are unique.");
}

TEST(AppDelegateWindows, NamingNormalizesAndEmptyRemoves) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}});
  w->name = "old";
  d.application->key = w;
  d.delegate->nameWindow();
  EXPECT_TRUE(d.log.has("w prompt Name Window | Leave it empty to remove the name. | old | Save"));
  w->prompt("  build \x07 box ");
  EXPECT_EQ(w->name, "build  box");
  d.delegate->setName("   ", *w);
  EXPECT_EQ(w->name, std::nullopt);
  d.delegate->nameWindow();
  w->prompt(std::nullopt);
  EXPECT_EQ(w->name, std::nullopt) << "cancelled";
  EXPECT_TRUE(d.savePending());
}

TEST(AppDelegateWindows, FullScreenTogglesTheKeyOrActiveWindow) {
  CommandDesk d;
  auto a = d.window("a", {{"x"}});
  auto b = d.window("b", {{"y"}});
  d.delegate->toggleWindowFullScreen();
  d.application->key = a;
  d.delegate->toggleWindowFullScreen();
  EXPECT_EQ(d.take(), (Calls{"b toggleFullScreen", "a toggleFullScreen"}));
}

TEST(AppDelegateWindows, LastPreferencesAreWrittenOnceAfterAChange) {
  TempFolder folder;
  auto defaults = platform::UserDefaults::open("prefs", folder.path);
  ASSERT_TRUE(defaults);
  Log log;
  auto hosts = std::make_shared<CommandHosts>(log);
  auto delegate = makeTestDelegate(AppEnvironment::make({}, defaults, nullptr), nullptr, hosts, nullptr);
  delegate->saveLastWindowPreferences();
  EXPECT_FALSE(defaults->object(WindowPreferences::lastUsedKey));
  delegate->windowPreferencesChanged(hiddenSidebar());
  EXPECT_TRUE(delegate->lastWindowPreferencesUnsaved());
  delegate->saveLastWindowPreferences();
  EXPECT_FALSE(delegate->lastWindowPreferencesUnsaved());
  EXPECT_EQ(WindowPreferences::lastUsed(defaults.get()), hiddenSidebar());
  auto next = makeTestDelegate(AppEnvironment::make({}, defaults, nullptr), nullptr, hosts, nullptr);
  EXPECT_EQ(next->lastWindowPreferences(), hiddenSidebar()) << "read back at the next launch";
}

TEST(AppDelegateWindows, WindowCallbacksRecordAndClose) {
  CommandDesk d;
  auto w = std::static_pointer_cast<CommandWindow>(
      d.delegate->createTerminal(nullptr, {}, {}, {}, {}, true, true));
  d.delegate->addWorkspace(*w, {}, {}, {}, {}, false);
  auto second = w->list.back();
  d.take();
  w->onWorkspaceActivity("workspace.renamed", second);
  w->onWorkspaceArranged(second);
  w->onWorkspacesChange();
  w->onWorkspaceClose(second);
  EXPECT_EQ(d.take(), (Calls{"event workspace.renamed n1#2 app", "event layout.changed n1#2 user arrange",
                             "n1 occlusion", "goTo forget n1#2", "n1 removeWorkspace n1#2"}));
}

TEST(AppDelegateWindows, EngineActionsReachTheCommandsOnTheNextTurn) {
  CommandDesk d;
  auto w = d.window("w", {{"a"}, {"b"}});
  d.application->key = w;
  auto act = [&](plinket_action_tag_e tag, DelegateTerminal* from = nullptr) {
    plinket_action_s action{};
    action.tag = tag;
    action.action.new_split = PLINKET_SPLIT_DIRECTION_RIGHT;
    EXPECT_TRUE(d.delegate->handleTerminalAction(action, from));
  };
  act(PLINKET_ACTION_NEW_TAB);
  act(PLINKET_ACTION_NEW_SPLIT, &d.terminal(*w, 0, 0));
  EXPECT_EQ(w->list.size(), 2u) << "nothing inside the engine call";
  platform::MainLoop::runUntilIdle();
  ASSERT_EQ(w->list.size(), 3u);
  EXPECT_EQ(w->canvasAt(0)->paneList.size(), 2u) << "a new column right of a";
  act(PLINKET_ACTION_CLOSE_TAB);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(w->list.size(), 2u) << "the selected, new workspace";
  act(PLINKET_ACTION_NEW_WINDOW);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->terminalWindows().size(), 2u);
  act(PLINKET_ACTION_CLOSE_WINDOW);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
  EXPECT_EQ(d.closed(), (Calls{"window", "workspace"}));
}

// Shortcut table: cmd+z undoes closes, cmd+end scrolls to the bottom.
class Chords : public MenuShortcuts {
 public:
  std::optional<std::string> actionForSelector(std::string_view) const override { return std::nullopt; }
  std::string title(std::string_view action) const override { return std::string(action); }
  std::string selector(std::string_view action) const override { return std::string(action) + ":"; }
  std::vector<MenuChord> bindings(std::string_view) const override { return {}; }
  std::optional<int> launcherIndex(std::string_view) const override { return std::nullopt; }
  std::optional<std::string> actionForChord(const MenuChord& chord) const override {
    if (chord.menuKey == "z") return "undoClose";
    if (chord.menuKey == "end") return "scrollBottom";
    if (chord.menuKey == "]") return "nextWorkspace";
    return std::nullopt;
  }
};

TEST(AppDelegateWindows, ShortcutHookLeavesTextEditingAndTerminalsAlone) {
  CommandDesk d;
  d.delegate->setShortcuts(std::make_shared<Chords>());
  auto w = std::static_pointer_cast<CommandWindow>(
      d.delegate->createTerminal(nullptr, {}, {}, {}, {}, true, true));
  d.delegate->addWorkspace(*w, {}, {}, {}, {}, false);
  d.application->key = w;
  const MenuChord undo{"z", 0}, bottom{"end", 0}, next{"]", 0};
  w->responder = {true, true, false, true, true};
  EXPECT_FALSE(w->onMenuShortcut(next, true)) << "terminal views look shortcuts up themselves";
  w->responder = {true, true, false, false, false, true};
  d.take();
  w->canUndo = true;
  EXPECT_TRUE(w->onMenuShortcut(undo, true));
  EXPECT_EQ(d.take(), Calls{"n1 undo typing"});
  w->canUndo = false;
  EXPECT_TRUE(w->onMenuShortcut(undo, true)) << "nothing to undo: no closed pane comes back";
  EXPECT_FALSE(w->onMenuShortcut(bottom, true)) << "the field keeps its keys";
  EXPECT_TRUE(d.take().empty());
  EXPECT_TRUE(w->onMenuShortcut(next, true));
  EXPECT_EQ(w->selected, 0u) << "Next Workspace from the last goes to the first";
}

TEST(AppDelegateWindows, MenuSelectorsReachTheCommands) {
  CommandDesk d;
  EXPECT_TRUE(d.delegate->perform("newWindow:"));
  auto w = d.hosts->windows.at(0);
  w->closing = [&d, raw = w.get()] { d.delegate->windowWillClose(*raw); };
  d.application->key = w;
  EXPECT_TRUE(d.delegate->perform("newWorkspace:"));
  EXPECT_TRUE(d.delegate->perform("addCanvasRight:"));
  EXPECT_EQ(w->list.size(), 2u);
  EXPECT_EQ(w->canvasAt(1)->paneList.size(), 2u) << "beside the focused pane, in the new workspace";
  EXPECT_TRUE(d.delegate->perform("previousWorkspace:"));
  EXPECT_EQ(w->selected, 0u);
  EXPECT_TRUE(d.delegate->perform("closeTerminalWindow:"));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

}  // namespace
}  // namespace orvane
