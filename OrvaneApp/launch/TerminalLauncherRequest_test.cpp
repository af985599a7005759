/*
 * Builds launch requests with the account shell and home folder passed in, so results do not hang
 * on the machine's own account. The first test runs the finished commands for real, through a
 * small shell script in a temporary folder, and compares exit status and terminal bytes exactly.
 * The second compares refusals by code and sentence without running anything, and pins down which
 * launchers count as configured.
 */
#include "OrvaneApp/launch/TerminalLauncherRequest.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <fstream>

#include "OrvaneApp/base/Shell_test_util.h"
#include "OrvaneApp/settings/model/SettingsModel_test_util.h"
#include "OrvaneApp/settings/model/StartupShell.h"
#include "OrvaneApp/settings/model/TerminalLauncher.h"

namespace orvane {
namespace {

using shell_test::Ran;
using shell_test::run;

TEST(TerminalLauncherRequest, RunsTheCommandAndReportsItsStatus) {
  TestDefaults temp;
  std::filesystem::create_directories(temp.folder / "site");
  // A login shell of the user's choice that runs its last argument.
  const std::string shellPath = (temp.folder / "my shell").string();
  // Called with -l -i -c and a command, the script sees four arguments, shifts away three and runs
  // what is left as $1. The space in the file name makes the run fail if the path loses its
  // quotes.
  std::ofstream(shellPath) << "#!/bin/sh\nshift $(($# - 1))\nexec /bin/sh -c \"$1\"\n";
  ::chmod(shellPath.c_str(), 0755);
  const StartupShell shell{shellPath, ""};

  // The shell reads this as echo 'it'\''s', which prints it's, so single quotes inside the command
  // must survive being quoted once more for -c.
  const TerminalLauncher failing{"Fail", "echo 'it'\\''s'; exit 3", "~/site"};
  auto request = launcherRequest(failing, shell, std::nullopt, "/bin/zsh", temp.folder);
  ASSERT_TRUE(request) << request.error().message;
  ASSERT_TRUE(request->launcherCompletionID);
  const std::string id = *request->launcherCompletionID;
  // The prefix "launcher/" takes 9 characters, and 32 uppercase hexadecimal digits follow it.
  ASSERT_EQ(id.size(), 9u + 32u);
  EXPECT_TRUE(id.starts_with("launcher/"));
  EXPECT_EQ(id.find_first_not_of("0123456789ABCDEF", 9), std::string::npos) << id;
  EXPECT_EQ(request->directory, (temp.folder / "site").string());
  ASSERT_TRUE(request->arguments);
  EXPECT_EQ(std::vector<std::string>(request->arguments->begin(), request->arguments->begin() + 4),
            (std::vector<std::string>{"/bin/bash", "--noprofile", "--norc", "-c"}));
  // The two spaces surround the empty extra arguments of this shell; with "-o vi" below, the text
  // sits between them.
  EXPECT_NE(request->arguments->at(4).find("\"" + shellPath + "\"  -l -i -c "), std::string::npos);
  Ran ran = run(*request->surfaceCommand());
  EXPECT_EQ(ran.status, 3);
  EXPECT_EQ(ran.output,
            "it's\n\r\nLauncher exited with status 3.\r\n\x1b]7501;state=error:id=" + id + "\x07");

  const TerminalLauncher passing{"Pass", "true", ""};
  request = launcherRequest(passing, StartupShell{shellPath, "-o vi"}, (temp.folder / "site").string(), "/bin/zsh",
                            temp.folder);
  ASSERT_TRUE(request);
  EXPECT_EQ(request->directory, (temp.folder / "site").string());
  EXPECT_NE(request->arguments->at(4).find("\" -o vi -l -i -c 'true'"), std::string::npos);
  ran = run(*request->surfaceCommand());
  EXPECT_EQ(ran.status, 0);
  EXPECT_EQ(ran.output, "\x1b]7501;state=done:id=" + *request->launcherCompletionID + "\x07");

  // A relative inherited directory is dropped and the request still succeeds, whereas a relative
  // directory of the launcher's own is refused, as the next test shows.
  EXPECT_EQ(launcherRequest(passing, shell, "relative", "/bin/zsh", temp.folder)->directory, std::nullopt);
  const auto automatic = launcherRequest(passing, StartupShell{}, std::nullopt, "/bin/zsh", temp.folder);
  ASSERT_TRUE(automatic);
  // An empty StartupShell falls back to the account shell. Trapping with ':' rather than an empty
  // string matters: the outer bash survives Ctrl-C and can still report, while the shell it starts
  // gets the default signal handling back.
  EXPECT_TRUE(automatic->arguments->at(4).starts_with("trap ':' INT QUIT\n\"/bin/zsh\"  -l -i -c 'true'\n"));
}

TEST(TerminalLauncherRequest, RefusesProblemsEmptinessAndBadShells) {
  TestDefaults temp;
  auto failure = [&](const TerminalLauncher& launcher, const StartupShell& shell) {
    auto request = launcherRequest(launcher, shell, std::nullopt, "/bin/zsh", temp.folder);
    return request ? std::string("ok") : std::to_string(request.error().code) + " " + request.error().message;
  };
  EXPECT_EQ(failure({"Build", "", ""}, {}), "-1700 Enter a command.");
  EXPECT_EQ(failure({}, {}), "-1700 This launcher is empty.");
  EXPECT_EQ(failure({"Build", "make", "src"}, {}),
            "-1700 Working directory must be absolute or start with ~/.");
  EXPECT_EQ(failure({"Build", "make", ""}, {"zsh", ""}), "-1700 Choose a shell by its full path.");
  EXPECT_FALSE(TerminalLauncher{}.isConfigured());
  EXPECT_FALSE((TerminalLauncher{"Build", "", ""}.isConfigured()));
  EXPECT_TRUE((TerminalLauncher{"Build", "make", ""}.isConfigured()));
  EXPECT_EQ(TerminalLauncher::emptySlots(), std::vector<TerminalLauncher>(10));
}

}  // namespace
}  // namespace orvane
