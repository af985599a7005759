// What each installed shell's integration tells the window, as a user
// meets it: the folder the shell went to, where a split then starts, and
// whether a command runs, which decides whether a close asks first.
#include "OrvaneApp/display_test/Automation_test_util.h"

namespace orvane::testing {
namespace {

struct Shell {
  std::string name;
  std::string path;
};

void PrintTo(const Shell& shell, std::ostream* out) { *out << shell.name; }

class ShellIntegrationDisplay : public AutomationDisplay, public ::testing::WithParamInterface<Shell> {};

TEST_P(ShellIntegrationDisplay, TheShellsFolderAndRunningCommandReachTheWindow) {
  const Shell& shell = GetParam();
  if (access(shell.path.c_str(), X_OK) != 0) GTEST_SKIP() << shell.name << " is not installed";
  // Shells that would otherwise ask a new user to set them up first; elvish
  // loads the integration only where its start-up file asks for it.
  std::ofstream(home / ".zshrc") << "PS1='%% '\n";
  fs::create_directories(home / ".config/fish");
  std::ofstream(home / ".config/fish/config.fish") << "set -g fish_greeting ''\n";
  fs::create_directories(home / ".config/elvish");
  std::ofstream(home / ".config/elvish/rc.elv") << "use plinket\n";
  presetDefault(home, "startupShellPath", "{\"string\": \"" + shell.path + "\"}");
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

INSTANTIATE_TEST_SUITE_P(Shells, ShellIntegrationDisplay,
                         ::testing::Values(Shell{"bash", "/bin/bash"}, Shell{"zsh", "/usr/bin/zsh"},
                                           Shell{"fish", "/usr/bin/fish"}, Shell{"elvish", "/usr/bin/elvish"}),
                         [](const ::testing::TestParamInfo<Shell>& info) { return info.param.name; });

}  // namespace
}  // namespace orvane::testing
