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
  x.type("pwd >~/split.txt\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "split.txt").ends_with("\n"); }));
  EXPECT_EQ(readFile(home / "split.txt"), folder.string() + "\n");
  ASSERT_TRUE(commandRunningIs(false));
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

// A bar of pure red right below the first command's prompt, which the next
// command's lines have scrolled out of sight: the previous-prompt chord
// goes to the last command, then to the first, and the next-prompt chord
// back.
TEST_P(ShellIntegrationDisplay, JumpingFromPromptToPromptShowsEachCommand) {
  App app(home, environment());
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  // Elvish's own printf reads no escapes.
  ASSERT_TRUE(run("env printf '\\033[48;2;255;0;0m%40s\\033[0m\\n' ''; seq 100"));
  ASSERT_TRUE(commandRunningIs(false));
  ASSERT_TRUE(run("seq 100"));
  ASSERT_TRUE(commandRunningIs(false));
  const auto barShown = [&] { return redBarShown(x, window); };
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); })) << "the bar is in sight from the start";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Up);
  ASSERT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); }));
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Up);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && barShown(); }, 20s)) << "not at the first command";
  x.chord({XK_Control_L, XK_Alt_L, XK_Shift_L}, XK_Down);
  EXPECT_TRUE(waitFor([&] { return x.settle(window) && !barShown(); }, 20s)) << "not on at the next command";
}

INSTANTIATE_TEST_SUITE_P(Shells, ShellIntegrationDisplay,
                         ::testing::Values(Shell{"bash", "/bin/bash"}, Shell{"zsh", "/usr/bin/zsh"},
                                           Shell{"fish", "/usr/bin/fish"}, Shell{"elvish", "/usr/bin/elvish"}),
                         [](const ::testing::TestParamInfo<Shell>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::testing
