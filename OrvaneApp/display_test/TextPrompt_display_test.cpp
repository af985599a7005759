// The alerts that ask for one line of text, as a user answers them: the
// action button named for what it does beside "Cancel", the field holding
// the current text, and the answer reaching the command that asked, read
// back through the query socket.
#include <regex>

#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/SavedSession_test_util.h"

namespace orvane::testing {
namespace {

// A question asked by its key, and the answer typed.
struct Answer {
  KeySym key;
  const char* message;
  const char* action;
  const char* typed;
};

class TextPromptDisplay : public AutomationSettingsDisplay {
 protected:
  // Asks by its shortcut, and waits until the alert shows its field,
  // named by the question, and its buttons.
  std::optional<::Window> ask(const App& app, ::Window window, KeySym key, const std::string& message,
                              const std::string& action) {
    x.focus(window);
    x.chord({XK_Control_L, XK_Alt_L}, key);
    std::optional<::Window> alert = dialog(app.pid(), window);
    if (!alert) return alert;
    // Each button is named by its title alone.
    const auto button = [](const std::string& title) { return std::regex("\tpush button\t" + title + "\t"); };
    std::string tree;
    const bool shown = waitFor([&] {
      tree = atspi("tree " + std::to_string(app.pid()));
      return tree.find("\ttext\t" + message + "\t") != std::string::npos &&
             std::regex_search(tree, button(action)) && std::regex_search(tree, button("Cancel"));
    });
    EXPECT_TRUE(shown) << "no field named " << message << ", " << action << " and Cancel:\n" << tree;
    return alert;
  }
  // Answers from the keyboard, then waits until the alert is gone.
  void answer(const App& app, ::Window alert, const std::function<void()>& keys) {
    keys();
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(app.pid());
      return std::find(shown.begin(), shown.end(), alert) == shown.end();
    })) << "the alert stayed";
  }
};

TEST_F(TextPromptDisplay, TheAnswerReachesTheCommandAndCancelChangesNothing) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-alias": {"array": [{"string": "ctrl+alt+y"}]},)"
                R"( "workspace-rename": {"array": [{"string": "ctrl+alt+u"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  std::optional<::Window> alert = ask(app, window, XK_y, "Set Alias", "Set");
  ASSERT_TRUE(alert) << "Set Alias asked nothing";
  answer(app, *alert, [&] { x.type("build\n"); });
  // The field holds the alias: the text typed after it is added to it.
  alert = ask(app, window, XK_y, "Set Alias", "Set");
  ASSERT_TRUE(alert);
  answer(app, *alert, [&] {
    x.key(XK_End, false);
    x.type("-two\n");
  });
  alert = ask(app, window, XK_y, "Set Alias", "Set");
  ASSERT_TRUE(alert);
  answer(app, *alert, [&] {
    x.type("gone");
    x.key(XK_Escape, false);
  });

  alert = ask(app, window, XK_u, "Rename Workspace", "Save");
  ASSERT_TRUE(alert) << "Rename Workspace asked nothing";
  answer(app, *alert, [&] { x.type("Tools\n"); });

  x.focus(window);
  x.type("$Q list -- list workspaces=true >$HOME/list.txt\n");
  const std::vector<json> lists = replies(home / "list.txt", 2);
  ASSERT_EQ(lists.size(), 2u) << readFile(home / "list.txt");
  const json terminals = data(lists[0]);
  ASSERT_TRUE(terminals.is_object()) << lists[0].dump();
  ASSERT_EQ(terminals["terminals"].size(), 1u);
  EXPECT_EQ(terminals["terminals"][0].value("alias", ""), "build-two") << terminals.dump();
  const json workspaces = data(lists[1]);
  ASSERT_TRUE(workspaces.is_object()) << lists[1].dump();
  ASSERT_EQ(workspaces["workspaces"].size(), 1u);
  EXPECT_EQ(workspaces["workspaces"][0].value("title", ""), "Tools") << workspaces.dump();
}

// An answer the command refuses is told in a second alert over the window
// that asked, though the closed prompt left no window the keyboard.
TEST_F(TextPromptDisplay, ARefusedAnswerIsToldOverTheWindowThatAsked) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-alias": {"array": [{"string": "ctrl+alt+y"}]},)"
                R"( "web-new": {"array": [{"string": "ctrl+alt+o"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  for (const Answer& c :
       {Answer{XK_y, "Set Alias", "Set", "@taken"}, Answer{XK_o, "New Preview", "Open", "ftp://host/x"}}) {
    SCOPED_TRACE(c.message);
    const std::optional<::Window> prompt = ask(app, window, c.key, c.message, c.action);
    ASSERT_TRUE(prompt) << "nothing was asked";
    answer(app, *prompt, [&] { x.type(std::string(c.typed) + "\n"); });
    const std::optional<::Window> told = dialog(app.pid(), window);
    ASSERT_TRUE(told) << "the refusal was not told";
    EXPECT_EQ(x.transientFor(*told), window);
    ASSERT_TRUE(x.settle(*told));
    x.focus(*told);
    answer(app, *told, [&] { x.key(XK_Return, false); });
  }
}

// Name Window's answer, trimmed, titles the window; only blanks remove the
// name, and the title goes back to the workspace's.
TEST_F(TextPromptDisplay, NameWindowTitlesTheWindowAndBlanksRemoveTheName) {
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"window-name": {"array": [{"string": "ctrl+alt+n"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string before = x.titleOf(window);

  std::optional<::Window> alert = ask(app, window, XK_n, "Name Window", "Save");
  ASSERT_TRUE(alert) << "Name Window asked nothing";
  answer(app, *alert, [&] { x.type("  Build  \n"); });
  EXPECT_TRUE(waitFor([&] { return x.titleOf(window) == "Build"; })) << "titled " << x.titleOf(window);

  alert = ask(app, window, XK_n, "Name Window", "Save");
  ASSERT_TRUE(alert);
  answer(app, *alert, [&] {
    x.chord({XK_Control_L}, XK_a);
    x.type("   \n");
  });
  EXPECT_TRUE(waitFor([&] { return x.titleOf(window) == before; })) << "titled " << x.titleOf(window);
}

// A terminal that closes while a question about it is open (its title,
// its alias, its workspace's name) takes the question with it; the pane
// beside it has the keys again.
TEST_F(TextPromptDisplay, AQuestionAboutATerminalGoesWhenTheTerminalCloses) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"terminal-alias": {"array": [{"string": "ctrl+alt+y"}]}, )"
                R"("workspace-rename": {"array": [{"string": "ctrl+alt+u"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  const std::string kept = focusedShell();
  ASSERT_FALSE(kept.empty());
  struct Case {
    const char* question;
    std::vector<KeySym> modifiers;
    KeySym key;
    KeySym opening = XK_d;  // with Ctrl+Shift: a split, or a workspace
  };
  for (const Case& c : {Case{"Set Title", {XK_Control_L, XK_Shift_L}, XK_i},
                        Case{"Set Alias", {XK_Control_L, XK_Alt_L}, XK_y},
                        Case{"Rename Workspace", {XK_Control_L, XK_Alt_L}, XK_u, XK_t}}) {
    SCOPED_TRACE(c.question);
    x.focus(window);
    x.chord({XK_Control_L, XK_Shift_L}, c.opening);
    std::string closing;
    ASSERT_TRUE(waitFor([&] { return !(closing = focusedShell()).empty() && closing != kept; })) << "no second pane";
    fs::remove(home / "go");
    x.type("until [ -e $HOME/go ]; do sleep 0.1; done; exit\n");
    ASSERT_TRUE(commandStarted());
    x.chord(c.modifiers, c.key);
    const std::optional<::Window> question = dialog(app.pid(), window);
    ASSERT_TRUE(question) << "nothing was asked";
    std::ofstream(home / "go");
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(app.pid());
      return std::find(shown.begin(), shown.end(), *question) == shown.end();
    })) << "the question stayed after its terminal closed";
    x.focus(window);
    EXPECT_EQ(focusedShell(), kept);
  }
}

// The address field of New Preview, empty, hints at what it takes: a web
// address, then after "or" a file.
// A program's question that comes while a prompt is over its window waits
// behind it, never over it, and shows once the prompt is answered.
TEST_F(TextPromptDisplay, AQuestionWaitsBehindAPromptOverItsWindow) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"workspace-rename": {"array": [{"string": "ctrl+alt+u"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(
      "(while [ ! -e ~/go ]; do sleep 0.1; done; $Q insert id=. 'text=echo one >$HOME/one.txt' run=true "
      ">$HOME/asked.txt) &\n");
  const std::optional<::Window> prompt = ask(app, window, XK_u, "Rename Workspace", "Save");
  ASSERT_TRUE(prompt) << "Rename Workspace asked nothing";
  const auto descriptors = [&] {
    return std::distance(fs::directory_iterator("/proc/" + std::to_string(app.pid()) + "/fd"),
                         fs::directory_iterator());
  };
  const auto before = descriptors();
  std::ofstream(home / "go").close();
  // The asker's connection is open once the application holds one more
  // descriptor; its question then waits.
  ASSERT_TRUE(waitFor([&] { return descriptors() > before; })) << "the asker never connected";
  EXPECT_EQ(x.windowsOf(app.pid()).size(), 2u) << "the question came over the prompt";
  answer(app, *prompt, [&] { x.type("Tools\n"); });

  // Buttons from the left: Never, Once, Until It Exits.
  const std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "the question never showed: " << readFile(home / "asked.txt");
  clickButton(app.pid(), *question, 1, 3);
  const std::vector<json> asked = replies(home / "asked.txt", 1);
  ASSERT_EQ(asked.size(), 1u);
  EXPECT_EQ(asked[0].value("ok", false), true) << asked[0].dump();
  EXPECT_TRUE(waitFor([&] { return readFile(home / "one.txt") == "one\n"; }, 20s));
}

TEST_F(TextPromptDisplay, NewPreviewsEmptyFieldShowsAWebAddressOrAFile) {
  presetDefault(home, "keyboardShortcuts", R"({"dictionary": {"web-new": {"array": [{"string": "ctrl+alt+o"}]}}})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  std::optional<::Window> alert = ask(app, window, XK_o, "New Preview", "Open");
  ASSERT_TRUE(alert) << "New Preview asked nothing";
  std::string attributes;
  EXPECT_TRUE(waitFor([&] {
    attributes = atspi("attributes " + std::to_string(app.pid()) + " text 'New Preview'");
    return attributes.find("placeholder-text:") != std::string::npos;
  })) << "the field shows no hint: " << attributes;
  const std::regex hint("(^|\n)placeholder-text:https?://[^ ]+ or ~/project/index\\.html\n");
  EXPECT_TRUE(std::regex_search(attributes, hint)) << attributes;
  answer(app, *alert, [&] { x.key(XK_Escape, false); });
}

// What the user named through the prompts (the terminal's title and
// alias, the workspace, the window) comes back after a quit.
TEST_F(TextPromptDisplay, WhatThePromptsNamedComesBackAfterAQuit) {
  presetDefault(home, "keyboardShortcuts",
                R"({"dictionary": {"column-title": {"array": [{"string": "ctrl+alt+i"}]},)"
                R"( "terminal-alias": {"array": [{"string": "ctrl+alt+y"}]},)"
                R"( "workspace-rename": {"array": [{"string": "ctrl+alt+u"}]},)"
                R"( "window-name": {"array": [{"string": "ctrl+alt+n"}]}}})");
  const auto quit = [](App& app) {
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  };
  {
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    for (const Answer& c :
         {Answer{XK_i, "Set Title", "Set", "Build logs"}, Answer{XK_y, "Set Alias", "Set", "builder"},
          Answer{XK_u, "Rename Workspace", "Save", "Tools"}, Answer{XK_n, "Name Window", "Save", "Desk"}}) {
      SCOPED_TRACE(c.message);
      const std::optional<::Window> alert = ask(app, window, c.key, c.message, c.action);
      ASSERT_TRUE(alert);
      answer(app, *alert, [&] {
        x.chord({XK_Control_L}, XK_a);
        x.type(std::string(c.typed) + "\n");
      });
    }
    ASSERT_TRUE(waitFor([&] { return x.titleOf(window) == "Desk"; })) << "titled " << x.titleOf(window);
    quit(app);
  }
  App again(home, environment());
  const ::Window window = start(again);
  ASSERT_NE(window, 0u);
  EXPECT_TRUE(waitFor([&] { return x.titleOf(window) == "Desk"; })) << "titled " << x.titleOf(window);
  quit(again);
  const json saved = savedSessionIn(home);
  ASSERT_TRUE(saved.is_object());
  const json& group = saved["groups"][0];
  const json& workspace = group["workspaces"][0];
  const json& terminal = workspace["canvas"]["columns"][0]["layout"]["terminal"];
  EXPECT_EQ(group.value("name", ""), "Desk");
  EXPECT_EQ(workspace.value("title", ""), "Tools");
  EXPECT_EQ(terminal.value("title", ""), "Build logs") << terminal.dump();
  EXPECT_EQ(terminal.value("name", ""), "builder") << terminal.dump();
}

}  // namespace
}  // namespace orvane::testing
