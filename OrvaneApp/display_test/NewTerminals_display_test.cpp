// What the settings of new terminals do as a user meets them: the stored
// width gives the first terminal its columns and an imported one the next
// window's, a settings file handed to Orvane asks to be imported and is, new
// windows start in the folder the setting names or the one a program in the
// focused terminal reported, when it is this machine's, and a font enlarged
// with the keys carries to a new window and across a restart, whether the
// key is the menu's or the keypad's plus, which the engine binds itself and
// which a terminal made below the enlarged one takes on; a chosen startup
// shell's exit closes its terminal unless the shell ended at once, and its
// options edited into the settings file by hand start the next shell once
// the reload chord takes them in; a shell reads its pane's size as it
// starts; a SHELL that names no program gives way to the account's
// shell; and at a large font every column of a new terminal can be seen.
#include <pwd.h>
#include <unistd.h>

#include <regex>

#include "OrvaneApp/display_test/StagedApp_test_util.h"

namespace orvane::testing {
namespace {

class NewTerminalsDisplay : public OrvaneDisplay {
 protected:
  void SetUp() override {
    OrvaneDisplay::SetUp();
    if (IsSkipped()) return;
    stillTextCursor();
  }

  // What a command run in the terminal that has the keys wrote to `name`.
  std::string shellWrote(::Window terminal, const std::string& command, const std::string& name) {
    x.focus(terminal);
    const fs::path file = home / name;
    if (!runTyped(command + " >" + file.string())) return {};
    std::string text = readFile(file);
    if (!text.empty() && text.back() == '\n') text.pop_back();
    return text;
  }
  // The folder of the shell that answers in `window` once it is another
  // terminal's than `before` (its id), after what the caller pressed; the
  // new terminal's id goes to `before`. Empty when none answers.
  std::string newShellsFolder(::Window window, std::string& before) {
    std::string answer;
    if (!waitFor([&] {
          answer = shellWrote(window, "echo $ORVANE_TERMINAL_ID $PWD", "opened.txt");
          return !answer.starts_with(before + " ");
        }))
      return {};
    before = answer.substr(0, answer.find(' '));
    return answer.substr(answer.find(' ') + 1);
  }
  // The terminal's columns as its shell reads them from the pty.
  int columns(::Window terminal, const std::string& name) {
    const std::string size = shellWrote(terminal, "stty size", name);
    const size_t space = size.find(' ');
    return space == std::string::npos ? 0 : std::stoi(size.substr(space + 1));
  }
  // The pixel size of one cell, as the terminal answers a program that asks.
  std::string cellSize(::Window terminal, const std::string& name) {
    return shellWrote(terminal, "IFS=';' read -rs -d t -p $'\\e[16t' _ h w; echo \"$w x $h\"", name);
  }
};

TEST_F(NewTerminalsDisplay, TheStoredWidthGivesTheFirstTerminalItsColumnsAndAnImportedOneTheNextWindows) {
  presetDefault(home, "newTerminalColumns", R"({"integer": 40})");
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  EXPECT_EQ(columns(first, "first.txt"), 40);
  // The window fits those columns, not another width's.
  const std::string cell = cellSize(first, "cell.txt");
  ASSERT_FALSE(cell.empty());
  EXPECT_LT(x.sizeOf(first).width, 80 * std::stoi(cell)) << cell;

  // Handed to the running Orvane as a second start is, with the command.
  const fs::path file = home / "Wider.orvane";
  std::ofstream(file) << "terminal.new-width = 50\n";
  const std::vector<::Window> shown = x.windowsOf(app.pid());
  App again(home, AppOptions{.output = home / "again.txt", .arguments = {file.string()}});
  EXPECT_EQ(again.waitForExit(), 0) << readFile(home / "again.txt");
  const std::optional<::Window> question = windowBesides(app.pid(), shown);
  ASSERT_TRUE(question && x.settle(*question)) << "no question about the import";
  x.focus(*question);
  x.key(XK_Return, false);  // Allow, the first button
  const std::regex kept(R"("newTerminalColumns":\s*\{\s*"integer":\s*50\s*\})");
  ASSERT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), kept); }))
      << "the file's width was not kept";

  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  // Wider than the window it copies, which widens for them.
  EXPECT_EQ(columns(next, "next.txt"), 50);
  EXPECT_TRUE(lastColumnShows(next));
  endBlocks(next);
}

// A settings file a start is given waits until launching is done: the
// default terminal opens and the import is asked about beside it, also
// when its name's extension is written in capitals.
TEST_F(NewTerminalsDisplay, ASettingsFileGivenAtStartIsAskedAboutBesideTheDefaultTerminal) {
  for (const auto& [name, width] : {std::pair{"Wider.orvane", 50}, std::pair{"Widest.ORVANE", 60}}) {
    SCOPED_TRACE(name);
    const fs::path file = home / name;
    std::ofstream(file) << "terminal.new-width = " << width << "\n";
    App app(home, AppOptions{.arguments = {file.string()}});
    std::optional<::Window> question;
    ASSERT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(app.pid());
      if (shown.size() != 2) return false;
      for (::Window w : shown)
        if (!x.titleOf(w).starts_with("Workspace")) question = w;
      return question.has_value();
    })) << "no terminal and question";
    x.focus(*question);
    ASSERT_TRUE(x.settle(*question));
    x.key(XK_Return, false);  // Allow, the first button
    const std::regex kept(R"("newTerminalColumns":\s*\{\s*"integer":\s*)" + std::to_string(width) + R"(\s*\})");
    EXPECT_TRUE(waitFor([&] { return std::regex_search(readFile(defaultsFile(home)), kept); }))
        << "the file's width was not kept";
    EXPECT_TRUE(waitFor([&] {
      const std::vector<::Window> shown = x.windowsOf(app.pid());
      return std::find(shown.begin(), shown.end(), *question) == shown.end();
    })) << "the question stayed";
  }
}

struct FolderCase {
  const char* name;
  const char* mode;
  // Relative to the home; empty for the home itself.
  const char* folder;
};

class NewWorkspaceFolderDisplay : public NewTerminalsDisplay, public ::testing::WithParamInterface<FolderCase> {};

// The first terminal starts elsewhere: a new window that inherited its
// folder would start there.
TEST_P(NewWorkspaceFolderDisplay, ANewWindowsShellStartsInTheFolderTheSettingNames) {
  const FolderCase& c = GetParam();
  const fs::path expected = c.folder[0] == '/' ? fs::path(c.folder) : c.folder[0] ? home / c.folder : home;
  if (c.folder[0] != 0 && c.folder[0] != '/') fs::create_directories(expected);
  presetDefault(home, "newWorkspaceDirectoryMode", std::string(R"({"string": ")") + c.mode + "\"}");
  presetDefault(home, "newWorkspaceDirectoryPath", R"({"string": ")" + expected.string() + "\"}");
  fs::create_directories(home / "elsewhere");
  App app(home, AppOptions{.arguments = {"--working-directory=" + (home / "elsewhere").string()}});
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(shellWrote(first, "pwd", "first.txt"), (home / "elsewhere").string());
  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(shellWrote(next, "pwd", "next.txt"), expected.string());
}

INSTANTIATE_TEST_SUITE_P(Folders, NewWorkspaceFolderDisplay,
                         ::testing::Values(FolderCase{"home", "home", ""}, FolderCase{"var", "custom", "/var"},
                                           FolderCase{"made", "custom", "projects/made"}),
                         [](const auto& info) { return std::string(info.param.name); });

// Inheriting, the default, a new window starts in the folder the focused
// shell went to, not the one it started in; a new workspace too.
TEST_F(NewTerminalsDisplay, ANewWindowAndWorkspaceStartInTheFolderTheFocusedShellWentTo) {
  const fs::path went = home / "went" / "there";
  fs::create_directories(went);
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(shellWrote(first, "cd " + went.string() + " && pwd", "first.txt"), went.string());
  // The folder is the one the shell reported at its next prompt.
  const std::string reported = "\"workingDirectory\":\"" + went.string() + "\"";
  ASSERT_TRUE(commandRunningIs(false, reported)) << terminalList();
  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(shellWrote(next, "pwd", "next.txt"), went.string());
  // The new workspace's shell, known by its terminal's own id, answers.
  std::string before = shellWrote(next, "echo $ORVANE_TERMINAL_ID", "before.txt");
  ASSERT_TRUE(commandRunningIs(false, reported)) << terminalList();
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  EXPECT_EQ(newShellsFolder(next, before), went.string());
}

// The folder the focused shell went to, removed since: a new window's,
// a split's and a new workspace's shell start at home, not in a folder
// that is gone.
TEST_F(NewTerminalsDisplay, ANewWindowFromAShellWhoseFolderWasRemovedStartsAtHome) {
  const fs::path gone = home / "gone";
  fs::create_directories(gone);
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  ASSERT_EQ(shellWrote(first, "cd " + gone.string() + " && pwd", "first.txt"), gone.string());
  ASSERT_TRUE(commandRunningIs(false, "\"workingDirectory\":\"" + gone.string() + "\"")) << terminalList();
  fs::remove(gone);
  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(shellWrote(next, "pwd", "next.txt"), home.string());

  x.focus(first);
  std::string shown = shellWrote(first, "echo $ORVANE_TERMINAL_ID", "before.txt");
  const struct {
    const char* what;
    std::vector<KeySym> modifiers;
    KeySym key;
  } opened[] = {
      {"a split", {XK_Control_L, XK_Shift_L}, XK_d},
      {"a new workspace", {XK_Control_L, XK_Shift_L}, XK_t},
  };
  for (const auto& c : opened) {
    SCOPED_TRACE(c.what);
    x.focus(first);
    x.chord(c.modifiers, c.key);
    EXPECT_EQ(newShellsFolder(first, shown), home.string());
  }
}

// A folder a program reports is taken only when it is this machine's:
// another host's, another scheme's and a missing folder are passed over,
// a file address is read with its escapes, a kitty address as it
// stands; a new window then starts in the last one.
TEST_F(NewTerminalsDisplay, AFolderAProgramReportsIsTakenOnlyWhenItIsThisMachinesAndANewWindowStartsThere) {
  const fs::path spaced = home / "a b", literal = home / "kept%41";
  for (const fs::path& folder : {spaced, literal}) fs::create_directories(folder);
  char host[256] = {};
  ASSERT_EQ(gethostname(host, sizeof host - 1), 0);
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  // Each report, then the refused ones, then a title that says they came;
  // printf's own percent signs are doubled.
  const auto reports = [&](const std::string& taken, const std::vector<std::string>& refused, const std::string& mark) {
    std::string line = "printf '\\e]7;" + taken + "\\a";
    for (const std::string& report : refused) line += "\\e]7;" + report + "\\a";
    x.type(line + "\\e]2;" + mark + "\\a'; read\n");
  };
  const auto reported = [&](const fs::path& folder, const std::string& mark) {
    const std::string directory = "\"workingDirectory\":\"" + folder.string() + "\"";
    std::string list;
    return waitFor([&] {
      list = terminalList();
      return list.find("\"title\":\"" + mark + "\"") != std::string::npos && list.find(directory) != std::string::npos;
    }) || (ADD_FAILURE() << folder << " not reported by " << mark << ": " << list, false);
  };
  reports("file://" + std::string(host) + home.string() + "/a%%20b",
          {"file://elsewhere.example" + home.string(), "http://localhost" + home.string(), "file://localhost/missing",
           "file:" + home.string()},
          "first");
  ASSERT_TRUE(reported(spaced, "first"));
  x.type("\n");
  reports("kitty-shell-cwd://localhost" + home.string() + "/kept%%41", {}, "second");
  ASSERT_TRUE(reported(literal, "second"));
  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  EXPECT_EQ(shellWrote(next, "pwd", "next.txt"), literal.string());
}

// The stored startup shell and its options start the first terminal: the
// account's shell with the options alone, or a shell named by a path with
// a space in it; options on two lines are refused and the shell starts
// without them.
TEST_F(NewTerminalsDisplay, TheStartupShellAndItsOptionsStartTheFirstTerminal) {
  fs::create_directories(home / "a shell");
  fs::create_symlink("/bin/bash", home / "a shell" / "bash");
  const auto stored = [](const std::string& text) {
    std::string out;
    for (char c : text) out += c == '"' || c == '\\' ? std::string("\\") + c : c == '\r' ? "\\r" : std::string(1, c);
    return "{\"string\": \"" + out + "\"}";
  };
  const struct {
    std::optional<fs::path> path;
    std::string options, shell, globstar;
  } cases[] = {
      {std::nullopt, "-O globstar", "/bin/bash", "on"},
      {home / "a shell" / "bash", "  -O globstar  ", (home / "a shell" / "bash").string(), "on"},
      {std::nullopt, "-O globstar\r-i", "/bin/bash", "off"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.options);
    fs::remove(defaultsFile(home));
    if (c.path) presetDefault(home, "startupShellPath", stored(c.path->string()));
    presetDefault(home, "startupShellArguments", stored(c.options));
    App app(home, {{"SHELL", "/bin/bash"}});
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    // Its name as started, a login shell's with a dash before it.
    EXPECT_EQ(shellWrote(terminal, "{ tr '\\0' '\\n' </proc/$$/cmdline | head -1; }", "shell.txt"), "-" + c.shell);
    EXPECT_EQ(shellWrote(terminal, "{ shopt -q globstar && echo on || echo off; }", "globstar.txt"), c.globstar);
  }
}

// A SHELL that names no program, a shell since removed or a file without
// the execute bit, is passed over with a line on standard error: the
// account's shell takes the startup options and starts the first terminal.
TEST_F(NewTerminalsDisplay, AShellVariableNamingNoProgramGivesWayToTheAccountsShell) {
  const passwd* account = getpwuid(getuid());
  ASSERT_NE(account, nullptr);
  const std::string accountShell = account->pw_shell;
  std::ofstream(home / "not-a-program") << "echo hi\n";
  fs::permissions(home / "not-a-program", fs::perms::owner_read | fs::perms::owner_write);
  presetDefault(home, "startupShellArguments", R"({"string": "-O globstar"})");
  for (const fs::path& shell : {fs::path("/nonexistent/zsh"), home / "not-a-program"}) {
    SCOPED_TRACE(shell);
    const fs::path log = home / "shell.log";
    fs::remove(log);
    App app(home, AppOptions{.output = log, .environment = {{"SHELL", shell.string()}}});
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    EXPECT_EQ(shellWrote(terminal, "{ tr '\\0' '\\n' </proc/$$/cmdline | head -1; }", "shell.txt"), "-" + accountShell);
    EXPECT_NE(readFile(log).find("SHELL is " + shell.string() + ", which is not an executable file; terminals start " +
                                 accountShell + " in its place"),
              std::string::npos)
        << readFile(log);
  }
}

// A chosen startup shell ends as the account's shell does: its exit
// closes the terminal, and with it the last window and the application. A
// startup shell that ends at once is taken for one that could not start:
// its terminal stays, the reason in red, until a key is pressed.
TEST_F(NewTerminalsDisplay, AChosenStartupShellsExitClosesItsTerminalUnlessItEndedAtOnce) {
  presetDefault(home, "startupShellArguments", R"({"string": "-O globstar"})");
  {
    App app(home);
    const ::Window terminal = start(app);
    ASSERT_NE(terminal, 0u);
    ASSERT_EQ(shellWrote(terminal, "{ shopt -q globstar && echo on; }", "globstar.txt"), "on");
    ASSERT_TRUE(shellsPastQuickExit(app.pid()));
    x.type("exit\n");
    EXPECT_EQ(app.waitForExit(), 0) << "the terminal stayed after its shell ended";
  }

  fs::remove(defaultsFile(home));
  presetDefault(home, "startupShellArguments", R"({"string": "--no-such-option"})");
  App app(home);
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const auto red = [&] {
    const std::vector<unsigned long> pixels = x.pixels(terminal);
    return std::count_if(pixels.begin(), pixels.end(), [](unsigned long p) {
      const int r = int(p >> 16 & 0xff), g = int(p >> 8 & 0xff), b = int(p & 0xff);
      return r > 150 && r > 2 * g && r > 2 * b;
    });
  };
  ASSERT_TRUE(waitFor([&] { return red() > 50; })) << "the reason was not shown";
  // Listed from outside after the end was shown, the terminal is still there.
  const auto listed = [] { return terminalList().find("\"kind\":\"terminal\"") != std::string::npos; };
  EXPECT_TRUE(listed() && listed()) << "the terminal closed without showing why its shell ended";
  x.key(XK_a, false);
  EXPECT_EQ(app.waitForExit(), 0) << "a key did not close the terminal";
}

// Startup shell options written into the settings file with an editor
// while the application runs start the next workspace's shell once the
// reload chord takes the file in; the running shell keeps its own.
TEST_F(NewTerminalsDisplay, StartupShellOptionsEditedIntoTheSettingsFileStartTheNextShellAfterTheReloadChord) {
  App app(home, {{"SHELL", "/bin/bash"}});
  const ::Window terminal = start(app);
  ASSERT_NE(terminal, 0u);
  const auto globstar = [&](const std::string& name) {
    return shellWrote(terminal, "{ shopt -q globstar && echo on || echo off; }", name);
  };
  ASSERT_EQ(globstar("before.txt"), "off");
  const auto rows = [&](const std::string& name) {
    const std::string size = shellWrote(terminal, "stty size", name);
    return size.empty() ? 0 : std::stoi(size);
  };
  const int before = rows("rows.txt");
  ASSERT_GT(before, 0);
  // The line spacing beside the options shows when the reload has been
  // taken.
  ASSERT_NO_FATAL_FAILURE(editDefaultsFile(home, [](nlohmann::json& settings) {
    settings["startupShellArguments"] = {{"string", "-O globstar"}};
    settings["terminalSettingOverrides"] = {{"dictionary", {{"adjust-cell-height", {{"string", "50%"}}}}}};
  }));
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_comma);
  int spaced = before;
  ASSERT_TRUE(waitFor([&] { return (spaced = rows("spaced.txt")) < before; })) << spaced << " rows, as before";
  EXPECT_EQ(globstar("running.txt"), "off");

  const std::string first = shellWrote(terminal, "echo $ORVANE_TERMINAL_ID", "first.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  std::string answer;
  EXPECT_TRUE(waitFor([&] {
    answer = shellWrote(terminal, "{ echo $ORVANE_TERMINAL_ID; shopt -q globstar && echo on || echo off; }",
                        "next.txt");
    return !answer.starts_with(first + "\n");
  })) << "no new terminal answers";
  EXPECT_TRUE(answer.ends_with("\non")) << answer;
}

TEST_F(NewTerminalsDisplay, AFontEnlargedWithTheKeysCarriesToANewWindowAndAcrossARestart) {
  std::string enlarged;
  {
    App app(home);
    const ::Window first = start(app);
    ASSERT_NE(first, 0u);
    const std::string before = cellSize(first, "before.txt");
    ASSERT_FALSE(before.empty());
    // View ▸ Increase Font Size, Ctrl+Shift+"+", four times.
    x.focus(first);
    for (int i = 0; i < 4; ++i) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
    ASSERT_TRUE(waitFor([&] { return (enlarged = cellSize(first, "enlarged.txt")) != before; }))
        << "the keys did not enlarge the font";
    x.focus(first);
    const ::Window next = openWindow(app);
    ASSERT_NE(next, 0u);
    EXPECT_EQ(cellSize(next, "next.txt"), enlarged);
    // Quit as the desktop's session ends it; both windows are kept.
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  App again(home);
  const ::Window restored = start(again);
  ASSERT_NE(restored, 0u);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(again.pid()).size() == 2; })) << "the windows did not come back";
  for (::Window window : x.windowsOf(again.pid()))
    EXPECT_EQ(cellSize(window, "restored-" + std::to_string(window) + ".txt"), enlarged);
}

// The keypad's plus with Ctrl+Shift is the engine's own binding, which no
// menu item takes: the pane keeps the size it gives as its zoom, a terminal
// made below it starts at that zoom, and the session brings it back.
TEST_F(NewTerminalsDisplay, AFontEnlargedWithTheKeypadsPlusCarriesBelowAndComesBackAfterARestart) {
  std::string enlarged;
  {
    App app(home);
    const ::Window first = start(app);
    ASSERT_NE(first, 0u);
    const std::string before = cellSize(first, "before.txt");
    ASSERT_FALSE(before.empty());
    x.focus(first);
    for (int i = 0; i < 4; ++i) x.chord({XK_Control_L, XK_Shift_L}, XK_KP_Add);
    ASSERT_TRUE(waitFor([&] { return (enlarged = cellSize(first, "enlarged.txt")) != before; }))
        << "the key did not enlarge the font";
    const std::string id = shellWrote(first, "echo $ORVANE_TERMINAL_ID", "first.txt");
    // New Terminal Below: the keys go to the new terminal.
    x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
    ASSERT_TRUE(waitFor([&] {
      const std::string now = shellWrote(first, "echo $ORVANE_TERMINAL_ID", "below.txt");
      return !now.empty() && now != id;
    })) << "no new terminal below";
    EXPECT_EQ(cellSize(first, "below-cell.txt"), enlarged);
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    ASSERT_EQ(app.waitForExit(), 0);
  }
  App again(home);
  const ::Window restored = start(again);
  ASSERT_NE(restored, 0u);
  EXPECT_EQ(cellSize(restored, "restored.txt"), enlarged);
}

// A shell that reads its size as it starts reads its pane's, not a first
// guess the layout corrects a moment later: in the first window, a new
// window and a terminal made below another, each checked against what the
// same shell reads at its prompt.
TEST_F(NewTerminalsDisplay, AShellReadsItsPanesSizeAsItStarts) {
  fs::create_directories(home / "first");
  std::ofstream(home / ".bashrc") << "stty size >\"$HOME/first/$ORVANE_TERMINAL_ID\"\n";
  std::ofstream(home / ".bash_profile") << ". \"$HOME/.bashrc\"\n";
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const auto startedWith = [&](::Window terminal, const std::string& name) {
    const std::string id = shellWrote(terminal, "echo $ORVANE_TERMINAL_ID", name + "-id.txt");
    const std::string now = shellWrote(terminal, "stty size", name + ".txt");
    std::string then = readFile(home / "first" / id);
    if (!then.empty() && then.back() == '\n') then.pop_back();
    EXPECT_EQ(then, now) << name;
  };
  startedWith(first, "first");
  x.focus(first);
  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  startedWith(next, "next");
  // New Terminal Below: the keys go to the new terminal.
  const std::string above = shellWrote(next, "echo $ORVANE_TERMINAL_ID", "above.txt");
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  ASSERT_TRUE(waitFor([&] {
    const std::string now = shellWrote(next, "echo $ORVANE_TERMINAL_ID", "below-id.txt");
    return !now.empty() && now != above;
  })) << "no new terminal below";
  startedWith(next, "below");
}

// At a large font the first window, fitted to its terminal's columns,
// is held to the screen, and the terminal's columns to the window: every
// one of them can be seen; so in a new workspace and a new window, which
// take the size of the window they come from.
TEST_F(NewTerminalsDisplay, AtALargeFontANewTerminalsWindowFitsTheScreenWithEveryColumnSeen) {
  presetSettings(home, {"--font-size=27"});
  App app(home);
  const ::Window first = start(app);
  ASSERT_NE(first, 0u);
  const Screen* screen = DefaultScreenOfDisplay(x.display);
  EXPECT_LE(x.sizeOf(first).width, screen->width);
  EXPECT_LT(columns(first, "first.txt"), 80);
  EXPECT_TRUE(lastColumnShows(first)) << "in the first window";
  endBlocks(first);

  const std::string id = shellWrote(first, "echo $ORVANE_TERMINAL_ID", "first-id.txt");
  x.chord({XK_Control_L, XK_Shift_L}, XK_t);
  ASSERT_TRUE(waitFor([&] {
    const std::string now = shellWrote(first, "echo $ORVANE_TERMINAL_ID", "workspace-id.txt");
    return !now.empty() && now != id;
  })) << "no new workspace";
  EXPECT_TRUE(lastColumnShows(first)) << "in a new workspace";
  endBlocks(first);

  const ::Window next = openWindow(app);
  ASSERT_NE(next, 0u);
  EXPECT_TRUE(lastColumnShows(next)) << "in a new window";
  endBlocks(next);
}

}  // namespace
}  // namespace orvane::testing
