/*
 * Puts an AppDelegate with real windows and terminals through opening, naming, closing and full
 * screen, and through the callbacks, engine actions, shortcuts and menu selectors that lead to
 * those commands. A test usually builds a RealDesk, names the key window in d.application->key,
 * calls one of the delegate's command objects and then reads the windows themselves. What leaves
 * no trace in a window is read from the desk: the alerts and activations counted by the
 * application, the closed items, the recorded events and the pending save. Engine actions take
 * effect on a later turn of the main loop, so their test runs the loop before it looks.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "OrvaneApp/app/AppDelegateDesk_test_util.h"
#include "OrvaneApp/terminal/TerminalView.h"
#include "OrvaneApp/terminal/TerminalViewTestSupport.h"
#include "OrvaneApp/ui/TextPromptAlert.h"
#include "OrvaneApp/window/TerminalWindow.h"
#include "platform/dispatch/MainLoop.h"
#include "platform/foundation/UserDefaults.h"

namespace orvane {
namespace {

using namespace testing;
using Calls = std::vector<std::string>;

// Sets just the sidebar flag and leaves the rest at its defaults, so a test can compare whole
// preferences and see that a window took these over.
WindowPreferences hiddenSidebar() {
  WindowPreferences p;
  p.sidebar.isVisible = false;
  return p;
}

// The terminal window of the delegate's list at `index`, as the real type.
TerminalWindow& real(const RealDesk& d, size_t index) {
  // Both steps throw on a mistake: at() for an index past the end, the reference cast for a window
  // of another type. A test then fails here instead of going on with a bad reference.
  return dynamic_cast<TerminalWindow&>(*d.delegate->terminalWindows().at(index));
}

TEST(AppDelegateWindows, FirstWindowFitsItsTerminalAndIsCentred) {
  RealDesk d;
  d.delegate->terminalSettings().chromeOpacity = 80;
  d.delegate->terminalSettings().chromeTint = 25;
  d.delegate->terminalSettings().chromeTintSource = "#102030";
  d.delegate->windowMaker().newWindow();
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  const auto w = d.delegate->terminalWindows()[0];
  TerminalWindow& window = real(d, 0);
  const auto t = w->terminalViews().at(0);
  EXPECT_EQ(t->workingDirectory(), d.commands->startingDirectory());
  EXPECT_NE(t->surface(), nullptr);
  // The viewport is read next and the main loop does not run in between, so the layout is asked
  // for by hand.
  w->activeCanvasView()->layoutNow();
  EXPECT_EQ(w->activeCanvasView()->viewport().size.width, t->measuredTerminalSize(80).width)
      << "fitted to 80 columns";
  // The fit is over by now: the flag is down, and the frame kept for the session is the one on
  // screen.
  EXPECT_FALSE(w->fitsFirstTerminal);
  EXPECT_EQ(w->sessionFrame(), w->frame());
  EXPECT_TRUE(w->isKeyWindow());
  // The cast takes the Responder part of the same terminal, so that two pointers of one type are
  // compared.
  EXPECT_EQ(window.firstResponder(), dynamic_cast<platform::Responder*>(t.get()));
  EXPECT_EQ(d.application->activations, 1);
  // The settings are percentages and the window holds fractions: 80 becomes 0.8 and 25 becomes
  // 0.25.
  EXPECT_EQ(window.chromeOpacity, 0.8);
  EXPECT_EQ(window.chromeTint, 0.25);
  EXPECT_TRUE(window.chromeTintSource.has_value());
}

TEST(AppDelegateWindows, SecondWindowCascadesAndInheritsDirectoryAndPreferences) {
  RealDesk d;
  auto first = d.window("/usr");
  first->setWindowPreferences(hiddenSidebar());
  // The new window takes its preferences and directory from the key window, so this has to be set
  // before newWindow().
  d.application->key = first;
  // A copy, taken before the second window opens, of where the first one stood.
  const auto from = first->frame();
  d.delegate->windowMaker().newWindow();
  ASSERT_EQ(d.delegate->terminalWindows().size(), 2u);
  auto w = d.delegate->terminalWindows()[1];
  EXPECT_EQ(w->windowPreferences(), hiddenSidebar());
  EXPECT_EQ(w->terminalViews().at(0)->workingDirectory(), "/usr");
  EXPECT_GT(w->frame().x, from.x) << "cascaded from the first";
  EXPECT_EQ(w->frame().width, 900) << "only the first window fits its terminal";
}

TEST(AppDelegateWindows, RestoringWindowNeitherRestoresFrameNorFits) {
  RealDesk d;
  // This is the desk's first window, the kind FirstWindowFitsItsTerminalAndIsCentred sees fitted.
  // With the restoring flag up before it is made, it is left unfitted.
  d.delegate->setRestoringSession(true);
  auto w = d.delegate->windowMaker().window(nullptr);
  ASSERT_TRUE(w);
  EXPECT_FALSE(w->fitsFirstTerminal);
  d.delegate->setRestoringSession(false);
}

TEST(AppDelegateWindows, NoWindowWithoutEngineOrSettings) {
  RealDesk d;
  // Commands that have not made the window settings yet.
  auto commands = AppCommands::make();
  auto delegate = makeTestDelegate(AppEnvironment::make({}, nullptr, nullptr), d.application, commands);
  commands->setDelegate(delegate);
  // The engine is present, so the window settings are the one thing lacking in this half of the
  // test.
  delegate->setPlinket(d.app);
  EXPECT_EQ(delegate->windowMaker().window(nullptr), nullptr);
  delegate->windowMaker().newWindow();
  EXPECT_TRUE(delegate->terminalWindows().empty());
  delegate->setPlinket(nullptr);

  // The other half: the desk's own delegate has its settings but loses its engine.
  d.delegate->setPlinket(nullptr);
  // openWindows() is static and not tied to this desk, so the count is compared with what it was
  // before the call and not with a fixed number.
  const size_t open = TerminalWindow::openWindows().size();
  EXPECT_EQ(d.delegate->windowMaker().terminalWindow(nullptr, "/", {}, {}, {}, true, true), nullptr);
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
  EXPECT_EQ(TerminalWindow::openWindows().size(), open) << "no window made at all";
  d.delegate->setPlinket(d.app);
}

TEST(AppDelegateWindows, NewWindowTakesLastPreferencesWithoutAnOpenWindow) {
  RealDesk d;
  // With no window open there is nothing to inherit from, and the stored preferences step in.
  // SecondWindowCascadesAndInheritsDirectoryAndPreferences covers the case where a window is
  // there.
  d.delegate->lastWindowPreferences().set(hiddenSidebar());
  d.delegate->windowMaker().newWindow();
  EXPECT_EQ(d.delegate->terminalWindows().at(0)->windowPreferences(), hiddenSidebar());
}

TEST(AppDelegateWindows, CreateTerminalForALaunch) {
  RealDesk d;
  const auto ran = d.home.path / "ran";
  // The last two arguments say whether the window becomes key and whether it gets a first
  // terminal. Here they are false and true: shown with its terminal, but without taking the focus
  // or activating the application. The call further down passes true and false and gets the
  // opposite.
  auto w = d.delegate->windowMaker().terminalWindow(nullptr, "/tmp", "touch " + ran.string(), "run-7", paneUUID(9), false, true);
  ASSERT_TRUE(w);
  auto t = std::dynamic_pointer_cast<TerminalView>(w->terminalViews().at(0));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->terminalID().text(), paneUUID(9));
  EXPECT_EQ(t->workingDirectory(), "/tmp");
  EXPECT_EQ(t->launcherCompletionID, "run-7");
  // The shell runs the command in its own process, so the file turns up some time after the call
  // returns and has to be waited for.
  EXPECT_TRUE(waitFor([&] { return std::filesystem::exists(ran); })) << "the launch command ran";
  EXPECT_TRUE(w->isVisible());
  EXPECT_FALSE(w->isKeyWindow()) << "not made key";
  EXPECT_EQ(d.application->activations, 0);

  auto empty = d.delegate->windowMaker().terminalWindow(w.get(), std::nullopt, {}, {}, {}, true, false);
  ASSERT_TRUE(empty);
  ASSERT_EQ(empty->workspaceList().size(), 1u);
  EXPECT_EQ(empty->activeCanvasView()->paneCount(), 0) << "an empty workspace for the caller to fill";
  EXPECT_TRUE(empty->isKeyWindow());
  EXPECT_EQ(d.application->activations, 1) << "an empty window for a restore activates too";
}

TEST(AppDelegateWindows, CloseTerminalsAsksOnceThenRecordsInOrder) {
  RealDesk d;
  auto a = d.window();
  auto b = d.window();
  // One terminal in a and now two in b make three for a single question.
  d.append(*b->activeCanvasView());
  // A refusal makes closeTerminals() return before it records or closes anything, so both windows
  // are still there afterwards.
  d.application->confirms = false;
  d.delegate->closeTerminals({a, b});
  EXPECT_EQ(d.delegate->terminalWindows().size(), 2u);
  ASSERT_EQ(d.application->alerts.size(), 1u) << "one question for three busy terminals";
  d.application->confirms = true;
  d.delegate->closeTerminals({a, b});
  // The alerts add up over both attempts: one refused, one granted. Index 1 is therefore the
  // second question.
  ASSERT_EQ(d.application->alerts.size(), 2u);
  EXPECT_EQ(d.application->alerts[1].title, "Close these terminals?");
  EXPECT_EQ(d.application->alerts[1].detail, "A process is still running in one or more terminals.");
  // Both windows are recorded before either is closed, and each gives one entry.
  EXPECT_EQ(d.closed(), (Calls{"window", "window"}));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

// The text prompts a window asked, each with its answer to give.
struct Prompts {
  struct Asked {
    TextPromptAlert prompt;
    // nullopt stands for Cancel; a string is the text left in the field, which may be empty.
    std::function<void(std::optional<std::string>)> answer;
  };
  std::vector<Asked> asked;
  // The handler set here holds a pointer to this object, so a Prompts has to stay where it was
  // made for as long as its window may ask.
  explicit Prompts(TerminalWindow& w) {
    // Keeps the question instead of answering it, so a test can look at the wording first and
    // choose the answer afterwards.
    dynamic_cast<TerminalWindow&>(w).answerTextPrompt = [this](const TextPromptAlert& prompt, auto done) {
      asked.push_back({prompt, std::move(done)});
    };
  }
  // Answers the last prompt.
  void answer(std::optional<std::string> text) { asked.back().answer(std::move(text)); }
};

TEST(AppDelegateWindows, SetAliasAsksTheFocusedPaneAndSaysWhyAnAliasIsRefused) {
  RealDesk d;
  auto w = d.window();
  Prompts prompts(*w);
  d.application->key = w;
  const auto a = w->terminalViews().at(0);
  d.delegate->paneAliases().promptForFront();
  ASSERT_EQ(prompts.asked.size(), 1u);
  const TextPromptAlert& asked = prompts.asked[0].prompt;
  EXPECT_EQ(asked.message, "Set Alias");
  EXPECT_EQ(asked.informative,
            "Scripts address this terminal as @alias. Aliases are unique. Leave it empty to remove the alias.");
  EXPECT_EQ(asked.field, "");
  EXPECT_EQ(asked.buttons, (std::vector<std::string>{"Set", "Cancel"}));
  // The blanks around the name are trimmed, so the pane gets "build", and no alert appears.
  prompts.answer(" build ");
  EXPECT_EQ(a->alias(), "build");
  EXPECT_TRUE(d.application->alerts.empty());

  const auto b = d.append(*w->activeCanvasView());
  // promptForFront() goes by the focused pane, so b has to hold the focus before it is asked for
  // an alias.
  w->makePaneFirstResponder(*b);
  ASSERT_EQ(w->focusedDelegatePane(), b);
  d.delegate->paneAliases().promptForFront();
  prompts.answer("build");
  // The refused alias leaves b without one; it is not given a changed form of the name.
  EXPECT_EQ(b->alias(), std::nullopt);
  ASSERT_EQ(d.application->alerts.size(), 1u);
  EXPECT_EQ(d.application->alerts[0].title, "Set Alias");
  EXPECT_EQ(d.application->alerts[0].detail, "@build is already in use. Aliases are unique.");

  w->makePaneFirstResponder(*a);
  d.delegate->paneAliases().promptForFront();
  EXPECT_EQ(prompts.asked.back().prompt.field, "build") << "the field starts with the pane's alias";
  prompts.answer(std::nullopt);
  EXPECT_EQ(a->alias(), "build") << "cancelled";

  const auto preview = d.preview(*w->activeCanvasView());
  ASSERT_NE(preview, nullptr);
  // prompt() is handed its pane, where promptForFront() finds it by focus. The wording follows the
  // kind of pane: "this preview" in place of "this terminal".
  d.delegate->paneAliases().prompt(preview, w);
  EXPECT_EQ(prompts.asked.back().prompt.informative,
            "Scripts address this preview as @alias. Aliases are unique. Leave it empty to remove the alias.");
  prompts.answer("docs");
  EXPECT_EQ(preview->alias(), "docs");
}

TEST(AppDelegateWindows, NamingNormalizesAndEmptyRemoves) {
  RealDesk d;
  auto w = d.window();
  Prompts prompts(*w);
  w->setWindowName("old");
  d.application->key = w;
  // Drops a save left over from opening and naming the window, so that the one found pending below
  // comes from the prompt.
  d.delegate->sessionSaver().cancel();
  d.delegate->windowCommands().promptForName();
  ASSERT_EQ(prompts.asked.size(), 1u);
  EXPECT_EQ(prompts.asked[0].prompt.message, "Name Window");
  EXPECT_EQ(prompts.asked[0].prompt.informative, "Leave it empty to remove the name.");
  EXPECT_EQ(prompts.asked[0].prompt.field, "old");
  EXPECT_EQ(prompts.asked[0].prompt.buttons, (std::vector<std::string>{"Save", "Cancel"}));
  // The outer blanks and the control character go, but the two spaces that stood around it stay:
  // "build", two spaces, "box".
  prompts.answer("  build \x07 box ");
  EXPECT_EQ(w->windowName(), "build  box");
  EXPECT_TRUE(d.savePending());
  // Blanks alone come down to an empty name, which removes the name. Cancelling, as below, is a
  // different answer and keeps it.
  d.delegate->windowCommands().setName("   ", *w);
  EXPECT_EQ(w->windowName(), std::nullopt);
  w->setWindowName("kept");
  d.delegate->windowCommands().promptForName();
  prompts.answer(std::nullopt);
  EXPECT_EQ(w->windowName(), "kept") << "cancelled";
}

TEST(AppDelegateWindows, FullScreenTogglesTheKeyOrActiveWindow) {
  RealDesk d;
  auto a = d.window();
  auto b = d.window();
  // Without a key window the command falls back on the active one, here b, which was opened last.
  d.application->key = nullptr;
  d.delegate->windowCommands().toggleFullScreen();
  EXPECT_TRUE(b->isFullScreen()) << "the active one";
  EXPECT_FALSE(a->isFullScreen());
  d.application->key = a;
  d.delegate->windowCommands().toggleFullScreen();
  EXPECT_TRUE(a->isFullScreen());
}

TEST(AppDelegateWindows, LastPreferencesAreWrittenOnceAfterAChange) {
  TempFolder folder;
  auto defaults = platform::UserDefaults::open("prefs", folder.path);
  ASSERT_TRUE(defaults);
  auto commands = AppCommands::make();
  // The delegate gets no application, since this test works on the preferences alone and opens no
  // window.
  auto delegate = makeTestDelegate(AppEnvironment::make({}, defaults, nullptr), nullptr, commands);
  // Nothing has changed yet, so save() must not write the key at all.
  delegate->lastWindowPreferences().save();
  EXPECT_FALSE(defaults->object(WindowPreferences::lastUsedKey));
  // A change just marks the value as unsaved; save() writes it and clears the mark.
  delegate->lastWindowPreferences().windowChanged(hiddenSidebar());
  EXPECT_TRUE(delegate->lastWindowPreferences().unsaved());
  delegate->lastWindowPreferences().save();
  EXPECT_FALSE(delegate->lastWindowPreferences().unsaved());
  EXPECT_EQ(WindowPreferences::lastUsed(defaults.get()), hiddenSidebar());
  // A second delegate on the same defaults plays the next launch: it was told of no change, so its
  // value can come from the defaults alone.
  auto next = makeTestDelegate(AppEnvironment::make({}, defaults, nullptr), nullptr, commands);
  EXPECT_EQ(next->lastWindowPreferences().value(), hiddenSidebar()) << "read back at the next launch";
}

TEST(AppDelegateWindows, WindowCallbacksRecordAndClose) {
  RealDesk d;
  d.recordEvents();
  auto w = d.window();
  d.delegate->workspaceCommands().add(*w, {}, {}, {}, {}, false);
  auto second = w->workspaceList().back();
  // Opening the window and adding a workspace record events too; the comparison below starts after
  // them.
  const size_t before = d.events().size();
  // The callbacks are called by hand, as the window would call them. onWorkspacesChange() records
  // no event, so four calls leave three entries.
  w->onWorkspaceActivity("workspace.selected", second);
  w->onWorkspaceArranged(second);
  w->onWorkspacesChange();
  w->onWorkspaceClose(second);
  const auto events = d.events();
  EXPECT_EQ(std::vector(events.begin() + static_cast<long>(before), events.end()),
            (Calls{"workspace.selected app", "layout.changed user", "workspace.closed app"}));
  EXPECT_EQ(w->workspaceList().size(), 1u);
  EXPECT_TRUE(d.savePending());
}

TEST(AppDelegateWindows, EngineActionsReachTheCommandsOnTheNextTurn) {
  RealDesk d;
  auto w = d.window();
  d.delegate->workspaceCommands().add(*w, {}, {}, {}, {}, true);
  w->selectWorkspace(0);
  d.application->key = w;
  // handle() returning true means the action was taken, not that it has been carried out.
  auto act = [&](plinket_action_tag_e tag, TerminalView* from = nullptr) {
    plinket_action_s action{};
    action.tag = tag;
    // Filled in for every tag, though it matters just for the split.
    action.action.new_split = PLINKET_SPLIT_DIRECTION_RIGHT;
    EXPECT_TRUE(d.delegate->engineActions().handle(action, from));
  };
  const auto a = w->workspaceList()[0]->canvas->terminalFaces().at(0);
  act(PLINKET_ACTION_NEW_TAB);
  // The split names its terminal. By the time it runs, the new workspace is selected, yet the
  // column appears in the first workspace, beside a.
  act(PLINKET_ACTION_NEW_SPLIT, a.get());
  EXPECT_EQ(w->workspaceList().size(), 2u) << "nothing inside the engine call";
  platform::MainLoop::runUntilIdle();
  ASSERT_EQ(w->workspaceList().size(), 3u);
  EXPECT_EQ(w->workspaceList()[0]->canvas->columnCount(), 2u) << "a new column right of a";
  act(PLINKET_ACTION_CLOSE_TAB);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(w->workspaceList().size(), 2u) << "the selected, new workspace";
  act(PLINKET_ACTION_NEW_WINDOW);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->terminalWindows().size(), 2u);
  act(PLINKET_ACTION_CLOSE_WINDOW);
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(d.delegate->terminalWindows().size(), 1u);
  // The latest close comes first: the workspace was closed before the window.
  EXPECT_EQ(d.closed(), (Calls{"window", "workspace"}));
}

// Shortcut table: z undoes closes, e scrolls to the bottom, ] goes to the
// next workspace.
class Chords : public MenuShortcuts {
 public:
  std::optional<std::string> actionForSelector(std::string_view) const override { return std::nullopt; }
  std::string title(std::string_view action) const override { return std::string(action); }
  // For example "undoClose" gives "undoClose:", the form with a colon that perform() takes.
  std::string selector(std::string_view action) const override { return std::string(action) + ":"; }
  std::vector<MenuChord> bindings(std::string_view) const override { return {}; }
  std::optional<int> launcherIndex(std::string_view) const override { return std::nullopt; }
  // Looks at the key alone and ignores modifiers, so the test can send plain keys as chords.
  std::optional<std::string> actionForChord(const MenuChord& chord) const override {
    if (chord.menuKey == "z") return "undoClose";
    if (chord.menuKey == "e") return "scrollBottom";
    if (chord.menuKey == "]") return "nextWorkspace";
    return std::nullopt;
  }
};

TEST(AppDelegateWindows, ShortcutsLeaveTextFieldsTheirKeysAndComeBeforeTerminals) {
  RealDesk d;
  d.delegate->setShortcuts(std::make_shared<Chords>());
  auto w = d.window();
  TerminalWindow& window = real(d, 0);
  d.delegate->workspaceCommands().add(*w, {}, {}, {}, {}, true);
  d.application->key = w;
  const auto a = w->activeCanvasView()->terminalFaces().at(0);
  // Closes a pane so that there is something an undo could bring back. Without it, the later check
  // that nothing returned would prove nothing.
  d.delegate->closeTerminal(*d.append(*w->activeCanvasView()));
  ASSERT_EQ(d.closed(), Calls{"pane"});
  // XKB's key codes of z, e and ].
  const platform::KeyEvent undo{52, "z", "z"}, bottom{26, "e", "e"}, next{35, "]", "]"};
  window.makeFirstResponder(dynamic_cast<platform::Responder*>(a.get()));
  // Two workspaces, the second selected: the first key wraps from index 1 to 0, the second goes
  // back to 1.
  window.sendKeyDown(next);
  EXPECT_EQ(w->selectedIndex(), 0u) << "the window asked for the focused terminal";
  window.sendKeyDown(next);
  ASSERT_EQ(w->selectedIndex(), 1u);
  a->showSearch("needle", true);
  ASSERT_TRUE(w->firstResponderFacts().isTextView) << "the find bar's field";
  ASSERT_FALSE(w->responderCanUndo()) << "a field without a display has no history";
  // The shortcut counts as handled, because undo belongs to the field while it has the focus. The
  // field has no history, so nothing happens, and the closed pane must not come back in its place.
  EXPECT_TRUE(w->performShortcut(undo));
  EXPECT_EQ(d.closed(), Calls{"pane"}) << "nothing to undo: no closed pane comes back";
  EXPECT_EQ(w->activeCanvasView()->paneCount(), 1);
  // Returning false leaves the key to the field, so an "e" can be typed into the search.
  EXPECT_FALSE(w->performShortcut(bottom)) << "the field keeps its keys";
  EXPECT_TRUE(w->performShortcut(next));
  EXPECT_EQ(w->selectedIndex(), 0u) << "Next Workspace from the last goes to the first";
}

TEST(AppDelegateWindows, MenuSelectorsReachTheCommands) {
  RealDesk d;
  EXPECT_TRUE(d.delegate->perform("newWindow:"));
  ASSERT_EQ(d.delegate->terminalWindows().size(), 1u);
  auto w = d.delegate->terminalWindows()[0];
  // The commands that follow act on a window that is already open, so it is made the key window
  // first.
  d.application->key = w;
  EXPECT_TRUE(d.delegate->perform("newWorkspace:"));
  EXPECT_TRUE(d.delegate->perform("addCanvasRight:"));
  ASSERT_EQ(w->workspaceList().size(), 2u);
  EXPECT_EQ(w->workspaceList()[1]->canvas->columnCount(), 2u) << "beside the focused pane, in the new workspace";
  EXPECT_TRUE(d.delegate->perform("previousWorkspace:"));
  EXPECT_EQ(w->selectedIndex(), 0u);
  EXPECT_TRUE(d.delegate->perform("closeTerminalWindow:"));
  EXPECT_TRUE(d.delegate->terminalWindows().empty());
}

}  // namespace
}  // namespace orvane
