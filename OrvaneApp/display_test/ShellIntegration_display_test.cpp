// What each installed shell's integration tells the window, as a user
// meets it: the folder the shell went to, where a split then starts,
// whether a command runs, which decides whether a close asks first, and
// the prompts that the prompt-jumping chords go to.
#include "OrvaneApp/display_test/Automation_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

struct Shell {
  std::string name;
  std::string path;
};

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

class ShellIntegrationDisplay : public AutomationDisplay, public ::testing::WithParamInterface<Shell> {
 protected:
  void SetUp() override {
    AutomationDisplay::SetUp();
    if (IsSkipped()) return;
    const Shell& shell = GetParam();
    if (access(shell.path.c_str(), X_OK) != 0) GTEST_SKIP() << shell.name << " is not installed";
    // Shells that would otherwise ask a new user to set them up first;
    // elvish loads the integration only where its start-up file asks.
    std::ofstream(home / ".zshrc") << "PS1='%% '\n";
    fs::create_directories(home / ".config/fish");
    std::ofstream(home / ".config/fish/config.fish") << "set -g fish_greeting ''\n";
    fs::create_directories(home / ".config/elvish");
    std::ofstream(home / ".config/elvish/rc.elv") << "use plinket\n";
    presetDefault(home, "startupShellPath", "{\"string\": \"" + shell.path + "\"}");
  }

  // Types a command line that every one of the shells reads alike, and
  // waits until it has run.
  bool run(const std::string& line) {
    static int serial = 0;
    const std::string name = "done-" + std::to_string(++serial);
    x.type(line + "; touch ~/" + name + "\n");
    const fs::path done = home / name;
    return waitFor([&] { return fs::exists(done); }, 30s);
  }
};

TEST_P(ShellIntegrationDisplay, TheShellsFolderAndRunningCommandReachTheWindow) {
  const fs::path folder = home / "a folder";
  fs::create_directories(folder);
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("cd '" + folder.string() + "'\n");
  x.type("sleep 300\n");
  ASSERT_TRUE(commandStarted());
  x.closeWindow(window);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 2; })) << "no question while sleep runs";
  x.key(XK_Escape, false);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).size() == 1; })) << "the question stayed";
  x.focus(window);
  x.chord({XK_Control_L}, XK_c);
  ASSERT_TRUE(commandRunningIs(false, "\"workingDirectory\":\"" + folder.string() + "\""));

  // The split starts where the shell went, and closes at its prompt
  // without a question, as the window then does.
  x.chord({XK_Control_L, XK_Shift_L, XK_Alt_L}, XK_d);
  // The close waits for the end of the command: a start the application
  // heard after the file was written would make it ask.
  const fs::path ended = freshFolder();
  x.type("pwd >~/split.txt; cd " + ended.string() + "\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "split.txt").ends_with("\n"); }));
  EXPECT_EQ(readFile(home / "split.txt"), folder.string() + "\n");
  ASSERT_TRUE(commandEndedIn(ended)) << terminalList();
  x.chord({XK_Control_L, XK_Shift_L}, XK_w);
  const auto terminals = [] {
    const std::string list = terminalList();
    size_t count = 0;
    for (size_t at = list.find("\"kind\":\"terminal\""); at != std::string::npos;
         at = list.find("\"kind\":\"terminal\"", at + 1))
      ++count;
    return count;
  };
  ASSERT_TRUE(waitFor([&] { return terminals() == 1; })) << "the split stayed: " << terminalList();
  x.closeWindow(window);
  EXPECT_EQ(app.waitForExit(), 0) << "the window stayed or asked";
}

// The features a terminal's shell gets: the folder of the command-line
// companion stays on the path that the user's start-up file sets anew, and
// the title names the command that runs.
TEST_P(ShellIntegrationDisplay, ThePathKeepsTheCompanionAndTheTitleNamesTheCommand) {
  for (const char* file : {".profile", ".bashrc", ".zshrc"})
    std::ofstream(home / file, std::ios::app) << "PATH=/usr/bin:/bin\n";
  std::ofstream(home / ".config/fish/config.fish", std::ios::app) << "set -gx PATH /usr/bin /bin\n";
  std::ofstream(home / ".config/elvish/rc.elv", std::ios::app) << "set paths = [/usr/bin /bin]\n";
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  ASSERT_TRUE(run("env >~/env.txt"));
  std::map<std::string, std::string> variables;
  std::istringstream env(readFile(home / "env.txt"));
  for (std::string line; std::getline(env, line);)
    if (const size_t equals = line.find('='); equals != std::string::npos)
      variables[line.substr(0, equals)] = line.substr(equals + 1);
  ASSERT_FALSE(variables["PLINKET_BIN_DIR"].empty()) << readFile(home / "env.txt");
  EXPECT_EQ(variables["PATH"], "/usr/bin:/bin:" + variables["PLINKET_BIN_DIR"]);

  x.type("sleep 300\n");
  EXPECT_TRUE(commandRunningIs(true, "\"title\":\"sleep 300\"")) << terminalList();
  x.chord({XK_Control_L}, XK_c);
  EXPECT_TRUE(commandRunningIs(false));
}

// A bar of pure red right below the first command's prompt, which the next
// command's lines have scrolled out of sight: the previous-prompt chord
// goes to the last command, then to the first, and the next-prompt chord
// back.
TEST_P(ShellIntegrationDisplay, JumpingFromPromptToPromptShowsEachCommand) {
  // A blink of the cursor would pass for the rows moving.
  presetDefault(home, "importedTerminalSettings", R"({"string": "[\"--cursor-style-blink=false\"]"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Elvish's own printf reads no escapes. Each command's end is heard
  // before the next is typed: its prompt is where the chords go.
  const fs::path first = freshFolder(), second = freshFolder();
  ASSERT_TRUE(run("env printf '\\033[48;2;255;0;0m%40s\\033[0m\\n' ''; seq 100; cd " + first.string()));
  ASSERT_TRUE(commandEndedIn(first)) << terminalList();
  ASSERT_TRUE(run("seq 100; cd " + second.string()));
  ASSERT_TRUE(commandEndedIn(second)) << terminalList();
  const auto barShown = [&] { return redBarShown(x, window); };
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); })) << "the bar is in sight from the start";
  // Each chord is seen to move the rows before the next is typed: the bar
  // stays out of sight at the last command, so its absence shows nothing.
  const auto jump = [&](KeySym arrow) {
    return x.shows(window, [&] { x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, arrow); });
  };
  ASSERT_TRUE(jump(XK_Up)) << "the rows did not move to the last command";
  ASSERT_FALSE(barShown()) << "past the last command";
  ASSERT_TRUE(jump(XK_Up)) << "the rows did not move to the first command";
  EXPECT_TRUE(barShown()) << "not at the first command";
  ASSERT_TRUE(jump(XK_Down)) << "the rows did not move to the next command";
  EXPECT_FALSE(barShown()) << "not on at the next command";
}

// Bash draws again only the last line of a prompt of several lines after
// the terminal changes size: the lines above it stay on the screen, each
// prompt keeping its upper line.
class BashPromptDisplay : public AutomationDisplay {
 protected:
  // `setting` makes the prompt "top-line", then "bot> " below it.
  void expectUpperLinesKept(const std::string& setting) {
    presetDefault(home, "startupShellPath", R"({"string": "/bin/bash"})");
    App app(home, environment());
    const ::Window window = start(app);
    ASSERT_NE(window, 0u);
    x.type(setting + "\n");
    x.type("stty size >$HOME/before\n");
    ASSERT_TRUE(waitFor([&] { return readFile(home / "before").ends_with('\n'); }));
    x.focus(window);
    for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
    // Once a command of the shell sees the new size.
    ASSERT_TRUE(waitFor([&] {
      fs::remove(home / "after");
      x.type("stty size >$HOME/after.part; mv $HOME/after.part $HOME/after\n");
      return waitFor([&] { return fs::exists(home / "after"); }) && readFile(home / "after") != readFile(home / "before");
    })) << "the terminal kept its size";
    const std::string text = screenText();
    const auto count = [&](const std::string& line) {
      size_t n = 0;
      for (size_t at = text.find(line); at != std::string::npos; at = text.find(line, at + 1)) ++n;
      return n;
    };
    EXPECT_GE(count("bot> "), 3u) << text;
    EXPECT_EQ(count("top-line\n"), count("bot> ")) << text;
    // The prompt is marked: the line typed at it is known for the command.
    // The reply comes before the application may have read the command's
    // end; the line after it shows that end heard.
    const fs::path ended = freshFolder();
    x.type("cd " + ended.string() + "\n");
    ASSERT_TRUE(commandEndedIn(ended)) << terminalList();
    const json commands = recentCommands(2);
    ASSERT_EQ(commands.size(), 2u) << commands.dump();
    EXPECT_EQ(commands[1].value("command", ""), "$Q cat id=. >$HOME/read.txt") << commands.dump();
  }
  // The terminal's text, as the shell's client reads it.
  std::string screenText() {
    x.type("$Q cat id=. >$HOME/read.txt\n");
    const std::vector<json> read = replies(home / "read.txt", 1);
    if (read.size() != 1) ADD_FAILURE() << "no screen: " << readFile(home / "read.txt");
    return read.empty() ? std::string() : read[0].value("data", "");
  }
  // The last `count` command lines of the command list.
  json recentCommands(int count) {
    x.type("$Q context id=. recent=" + std::to_string(count) + " >$HOME/recent.txt\n");
    const std::vector<json> recent = replies(home / "recent.txt", 1);
    if (recent.size() != 1) ADD_FAILURE() << "no commands: " << readFile(home / "recent.txt");
    return recent.empty() ? json::array() : data(recent[0])["commands"];
  }
  // Typed as octal escapes, so that only a drawn prompt spells its lines.
  static constexpr std::string_view kPrompt = "'\\164op-line\\nbo\\164> '";
};

TEST_F(BashPromptDisplay, AResizeKeepsTheUpperLinesOfAPromptOfTwoLines) {
  expectUpperLinesKept("PS1=" + std::string(kPrompt));
}

// A prompt the user's own prompt hook sets anew each time is marked too.
TEST_F(BashPromptDisplay, AResizeKeepsTheUpperLinesOfAPromptAHookSets) {
  expectUpperLinesKept("_set() { PS1=" + std::string(kPrompt) +
                       "; }; PROMPT_COMMAND=\"${PROMPT_COMMAND%; _plinket_prompt_end}; _set; _plinket_prompt_end\"");
}

// A line typed at such a prompt, not yet run, that wrapped over several
// rows: after the resize bash draws it again from the row it began on, and
// it shows once, right below the prompt's upper line. A job in the
// background reads the screen whenever the test writes to its pipe, while
// the line waits at the prompt.
TEST_F(BashPromptDisplay, AResizeShowsALineWrappedAtThePromptOnce) {
  presetDefault(home, "startupShellPath", R"({"string": "/bin/bash"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("PS1=" + std::string(kPrompt) + "\n");
  x.type("mkfifo ~/ask; while read -r n <~/ask && [ $n != stop ]; do stty size >~/size.$n; "
         "$Q cat id=. >~/screen.part; mv ~/screen.part ~/screen.$n; done &\n");
  int asked = 0;
  struct Look {
    std::string size;
    std::string text;
  };
  const auto look = [&](const std::string& what = {}) -> Look {
    const std::string n = what.empty() ? std::to_string(++asked) : what;
    const bool sent = waitFor([&] {
      const int fd = ::open((home / "ask").c_str(), O_WRONLY | O_NONBLOCK);
      if (fd < 0) return false;
      const std::string line = n + "\n";
      const bool written = ::write(fd, line.data(), line.size()) == ssize_t(line.size());
      ::close(fd);
      return written;
    });
    if (!sent || !what.empty()) return {};
    const std::vector<json> read = replies(home / ("screen." + n), 1);
    if (read.size() != 1) return {};
    return {readFile(home / ("size." + n)), read[0].value("data", "")};
  };
  const Look before = look();
  ASSERT_FALSE(before.size.empty()) << "the screen could not be read";
  const int columns = std::stoi(before.size.substr(before.size.find(' ')));
  // Two rows and a half at the prompt, ending well inside its last row.
  std::string line = ": BEGIN";
  for (int word = 0; int(line.size()) < columns * 5 / 2 - 10; ++word) line += " w" + std::to_string(word);
  line += " END";
  x.type(line);
  ASSERT_TRUE(waitFor([&] { return look().text.find(" END") != std::string::npos; })) << "the line did not show";
  x.focus(window);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  Look after;
  ASSERT_TRUE(waitFor([&] {
    after = look();
    return !after.size.empty() && after.size != before.size && after.text.find(" END") != std::string::npos;
  })) << "no redrawn line at a new size: " << after.size << after.text;
  const auto count = [&](const std::string& part) {
    size_t n = 0;
    for (size_t at = after.text.find(part); at != std::string::npos; at = after.text.find(part, at + 1)) ++n;
    return n;
  };
  EXPECT_EQ(count("bot> : BEGIN"), 1u) << after.text;
  EXPECT_EQ(count("top-line\nbot> : BEGIN"), 1u) << after.text;
  x.chord({XK_Control_L}, XK_c);
  look("stop");
}

// Return pressed at the prompt and the terminal resized before the shell
// begins the command: the shell will not draw that line again, so it stays
// on the screen and is the command the list shows. Here the shell, slow as
// on a busy machine, marks the command's start only once it has seen the
// new size: its PS0 says Return arrived, then waits.
TEST_F(BashPromptDisplay, AResizeRightAfterReturnKeepsTheCommandLine) {
  presetDefault(home, "startupShellPath", R"({"string": "/bin/bash"})");
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type("stty size >~/before\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "before").ends_with('\n'); }));
  x.type("PS0='$(touch ~/returned; for i in $(seq 1200); do [ \"$(stty size)\" != \"$(cat ~/before)\" ] && break; "
         "sleep 0.05; done)'\n");
  const std::string command = "echo printed-$((6*7)); touch ~/ran";
  x.type(command + "\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "returned"); })) << "the shell never read the line";
  x.focus(window);
  for (int step = 0; step < 3; ++step) x.chord({XK_Control_L, XK_Shift_L}, XK_equal);
  // What is typed while the command runs would show in its output.
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "ran"); })) << "the command did not run";
  const fs::path ended = freshFolder();
  x.type("cd " + ended.string() + "\n");
  ASSERT_TRUE(commandEndedIn(ended)) << terminalList();

  const std::string text = screenText();
  EXPECT_NE(text.find(command + "\nprinted-42\n"), std::string::npos) << text;
  const json commands = recentCommands(3);
  const auto listed = std::find_if(commands.begin(), commands.end(),
                                   [&](const json& c) { return c.value("command", "") == command; });
  EXPECT_NE(listed, commands.end()) << commands.dump();
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellIntegrationDisplay,
                         ::testing::Values(Shell{"bash", "/bin/bash"}, Shell{"zsh", "/usr/bin/zsh"},
                                           Shell{"fish", "/usr/bin/fish"}, Shell{"elvish", "/usr/bin/elvish"}),
                         [](const ::testing::TestParamInfo<Shell>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::testing
