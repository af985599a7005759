/*
 * Checks the naming, icon and colour rules with fixed inputs, and the process readers against live
 * processes. The live tests start sleep under different conditions and poll until the kernel
 * reports the new program, because a fresh child may briefly still show this binary. Children are
 * killed and reaped at the end of their test, so that none outlives the run. The test binary must
 * be called orvane_app_test, as one test reads its own name back.
 */
#include "OrvaneApp/jobs/TerminalProcessIdentity.h"

#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>

namespace orvane {
namespace {

using Identity = TerminalProcessIdentity::Identity;
using TPI = TerminalProcessIdentity;
using Args = std::vector<std::string>;

// Each case gives the executable's file name, the argument list and the expected identity, whose
// last field is empty when the program stands for itself.
TEST(TerminalProcessIdentityTest, NamesWhatAnInterpreterOrShellRuns) {
  struct Case {
    std::string executable;
    std::optional<Args> arguments;
    Identity identity;
  };
  // The cases come in groups: packages under node_modules or started through npx and bun x,
  // scripts, shells and launch names. Near misses sit beside them: node_modules_old is not a
  // package folder, index.js is too general to name a program, and bash -c has no script to be
  // named after. With mytool and vim, the recognized name wins on whichever side it stands.
  for (const auto& c : std::vector<Case>{
           {"node", Args{"node", "/usr/local/lib/node_modules/@scope/claude-code/cli.js"}, {"node", "Claude", "node"}},
           {"node", Args{"node", "node_modules/@google/gemini-cli/dist/index.js"}, {"node", "Gemini", "node"}},
           {"node", Args{"node", "tools/node_modules_old/cli.js"}, {"node", "node", "node"}},
           {"node", Args{"node", "/opt/homebrew/bin/claude"}, {"node", "Claude", "node"}},
           {"node", Args{"node", "/usr/local/bin/npx", "-y", "@scope/gemini-cli"}, {"node", "Gemini", "node"}},
           {"bun", Args{"bun", "x", "@scope/claude-code"}, {"bun", "Claude", "bun"}},
           {"bun", Args{"bun", "x"}, {"bun", "bun", "bun"}},
           {"deno", Args{"deno", "run", "--allow-net", "server.ts"}, {"deno", "deno", "deno"}},
           {"python3", Args{"python3", "manage.py", "runserver"}, {"python3", "manage", "python3"}},
           {"python3", Args{"python3", "-m", "venv"}, {"python3", "python3", "python3"}},
           {"node", Args{"node", "index.js"}, {"node", "node", "node"}},
           {"bash", Args{"bash", "deploy.sh"}, {"bash", "deploy", "bash"}},
           {"bash", Args{"bash", "-c", "ls"}, {"bash", "bash", std::nullopt}},
           {"zsh", Args{"-zsh"}, {"zsh", "zsh", std::nullopt}},
           {"2.0.14", Args{"/Users/u/.local/bin/claude"}, {"claude", "Claude", std::nullopt}},
           {"2.0.14", std::nullopt, {"2.0.14", "2.0.14", std::nullopt}},
           {"mytool", Args{"vim"}, {"vim", "vim", std::nullopt}},
           {"vim", Args{"mytool"}, {"vim", "vim", std::nullopt}},
           {"fish", Args{"fish"}, {"fish", "fish", std::nullopt}},
       }) {
    EXPECT_EQ(TPI::identity(c.executable, c.arguments), c.identity) << c.executable << " " << c.identity.name;
  }
}

TEST(TerminalProcessIdentityTest, PackageVersionAndDisplayNames) {
  EXPECT_EQ(TPI::packageName("@scope/name@1.2.3/dist/cli.js"), "name");
  EXPECT_EQ(TPI::packageName("Claude-Code@2"), "claude");
  EXPECT_EQ(TPI::packageName("opencode-ai/bin/opencode"), "opencode");
  EXPECT_EQ(TPI::packageName("@scope"), std::nullopt);
  EXPECT_EQ(TPI::packageName("///"), std::nullopt);
  for (const char* v : {"2.1.3", "1.0"}) EXPECT_TRUE(TPI::isVersionName(v)) << v;
  // A version needs at least two groups of digits joined by single dots, so a lone number, an
  // empty group or a letter rules it out.
  for (const char* v : {"12", "1..2", "1.", "1.2a", "beta.1"}) EXPECT_FALSE(TPI::isVersionName(v)) << v;
  EXPECT_EQ(TPI::displayName("/usr/bin/Claude"), "Claude");
  EXPECT_EQ(TPI::displayName("VIM"), "VIM");
  // Control characters are dropped from the name, so they cannot reach the place where it is
  // shown.
  EXPECT_EQ(TPI::displayName("to\x07ol"), "tool");
  EXPECT_EQ(TPI::launchName({"/usr/bin/"}), "bin");
  // A leading dash marks a login shell, which says nothing about the name the program was launched
  // under.
  EXPECT_EQ(TPI::launchName({"-bash"}), std::nullopt);
  EXPECT_TRUE(TPI::isInterpreter("Python3.12"));
  EXPECT_FALSE(TPI::isRecognized("fish"));  // its row is the plain default
  EXPECT_TRUE(TPI::isRecognized("bash"));
}

TEST(TerminalProcessIdentityTest, AnIdleShellIsAloneInItsGroup) {
  EXPECT_TRUE(TPI::isIdleShell("/bin/zsh", 1, std::nullopt));
  EXPECT_FALSE(TPI::isIdleShell("/bin/zsh", 2, std::nullopt));
  // The shell a terminal was started with counts even if it is not a known one, and is matched by
  // file name: the two directories differ here.
  EXPECT_TRUE(TPI::isIdleShell("/usr/local/bin/myshell", 1, "/opt/bin/myshell"));
  EXPECT_FALSE(TPI::isIdleShell("/usr/local/bin/myshell", 1, std::nullopt));
  EXPECT_FALSE(TPI::isIdleShell(std::nullopt, 1, "zsh"));
  // With two arguments this is the overload that reads a live group; group 0 must give false, not
  // stand for the caller's own group.
  EXPECT_FALSE(TPI::isIdleShell(0, "zsh"));
  EXPECT_FALSE(TPI::workingDirectory(0));
}

// A child in a process group of its own, or in `group`, killed when the
// test ends.
struct Child {
  // Stays -1 when nothing was started, which the destructor relies on.
  pid_t pid = -1;
  explicit Child(const char* program, pid_t group = 0) {
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    // The flag makes posix_spawn apply the group set below. Group 0 gives the child a new group
    // numbered like its own pid, so sleeper.pid can also be passed as a group.
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
    posix_spawnattr_setpgroup(&attributes, group);
    // The argument is sleep's duration in seconds: long enough for the polling loops, yet the
    // child ends by itself if the test is cut short.
    char* argv[] = {const_cast<char*>(program), const_cast<char*>("30"), nullptr};
    // The value of pid is unspecified after a failed spawn, so it is set back to -1.
    if (posix_spawn(&pid, program, nullptr, &attributes, argv, environ) != 0) pid = -1;
    posix_spawnattr_destroy(&attributes);
  }
  ~Child() {
    // Needed because kill(-1) would signal every process the user may signal, and kill(0) the
    // test's own group.
    if (pid <= 0) return;
    kill(pid, SIGKILL);
    // Without this wait the killed child would remain as a zombie until the test binary exits.
    waitpid(pid, nullptr, 0);
  }
};

TEST(TerminalProcessIdentityTest, ReadsLiveProcessesFromTheKernel) {
  EXPECT_EQ(TPI::executable(getpid()), "orvane_app_test");
  EXPECT_EQ(TPI::workingDirectory(getpid()), std::filesystem::current_path().string());
  auto started = TPI::startTime(getpid());
  ASSERT_TRUE(started);
  auto now = std::chrono::duration_cast<std::chrono::microseconds>(
                 std::chrono::system_clock::now().time_since_epoch()).count();
  // Allows a second of slack for rounding and clock adjustments. The lower bound of one hour
  // catches a wrong unit or epoch without depending on how long the run has taken.
  EXPECT_LE(*started, static_cast<uint64_t>(now) + 1'000'000);
  EXPECT_GT(*started, static_cast<uint64_t>(now) - 3'600'000'000ull);

  Child sleeper("/bin/sleep");
  ASSERT_GT(sleeper.pid, 0);
  // The child may still be this binary for a moment before it execs.
  for (int i = 0; i < 500 && TPI::executable(sleeper.pid) != "sleep"; ++i) usleep(2000);
  EXPECT_EQ(TPI::identity(sleeper.pid), (Identity{"sleep", "sleep", std::nullopt}));
  // Passing sleep as the startup shell lets an ordinary program alone in its group stand in for an
  // idle shell; without that hint the same process must not count.
  EXPECT_TRUE(TPI::isIdleShell(sleeper.pid, "/usr/bin/sleep"));
  EXPECT_FALSE(TPI::isIdleShell(sleeper.pid, std::nullopt));
}

// A child forked here runs this binary until it execs: it is unstarted
// until then, and nothing else is, this process and its parent included.
TEST(TerminalProcessIdentityTest, AForkIsUnstartedUntilItExecs) {
  // The pipe holds the child between fork and exec, so the unstarted state can be observed without
  // a race.
  int go[2];
  ASSERT_EQ(pipe(go), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  if (child == 0) {
    char byte;
    // Blocks until the parent writes its byte, and only then replaces this binary with sleep.
    if (read(go[0], &byte, 1) == 1) execl("/bin/sleep", "sleep", "30", static_cast<char*>(nullptr));
    // Leaves without running exit handlers or flushing buffers copied from the parent, which would
    // repeat the test's output.
    _exit(127);
  }
  close(go[0]);
  EXPECT_TRUE(TPI::isUnstartedChild(child));
  EXPECT_FALSE(TPI::isUnstartedChild(getpid()));
  EXPECT_FALSE(TPI::isUnstartedChild(getppid()));
  EXPECT_FALSE(TPI::isUnstartedChild(0));
  ASSERT_EQ(write(go[1], "x", 1), 1);
  close(go[1]);
  // Polls for about a second, since the write returns before the child has completed its exec.
  for (int i = 0; i < 500 && TPI::executable(child) != "sleep"; ++i) usleep(2000);
  EXPECT_FALSE(TPI::isUnstartedChild(child));
  kill(child, SIGKILL);
  waitpid(child, nullptr, 0);
}

// A client that a launcher leading the group started counts as much as a
// client leading it.
TEST(TerminalProcessIdentityTest, AGroupRunsARemoteClientWhereverItStandsInIt) {
  // The pid in the name keeps simultaneous runs from sharing a folder.
  const std::filesystem::path folder =
      std::filesystem::temp_directory_path() / ("orvane-group-" + std::to_string(getpid()));
  std::filesystem::create_directories(folder);
  // A link to sleep gives a process launched as ssh that makes no connection and needs no ssh
  // installed.
  std::filesystem::create_symlink("/bin/sleep", folder / "ssh");
  {
    // The inner block ends both children before the folder with the link is removed.
    Child leader("/bin/sleep");
    ASSERT_GT(leader.pid, 0);
    for (int i = 0; i < 500 && TPI::executable(leader.pid) != "sleep"; ++i) usleep(2000);
    EXPECT_FALSE(TPI::groupRunsRemoteClient(leader.pid));
    // Joins the leader's group, which must still exist, so the leader is started first and kept
    // alive until after this client.
    Child client((folder / "ssh").c_str(), leader.pid);
    ASSERT_GT(client.pid, 0);
    bool found = false;
    // The assignment inside the condition is intended: it keeps the last answer for the check
    // after the loop.
    for (int i = 0; i < 500 && !(found = TPI::groupRunsRemoteClient(leader.pid)); ++i) usleep(2000);
    EXPECT_TRUE(found);
  }
  EXPECT_FALSE(TPI::groupRunsRemoteClient(0));
  std::filesystem::remove_all(folder);
}

TEST(TerminalProcessIdentityTest, IconsComeFromTheTableByName) {
  using Icon = TPI::Icon;
  auto bare = [](std::string symbol) { return Icon{std::nullopt, std::nullopt, std::move(symbol), std::nullopt, false}; };
  auto lettered = [](std::string symbol, std::string digram) {
    return Icon{std::nullopt, std::nullopt, std::move(symbol), std::move(digram), true};
  };
  // Pins the number of rows, so adding or removing one means changing this number too.
  EXPECT_EQ(TPI::iconTable().size(), 121u);
  EXPECT_EQ(TPI::icon(std::string("zsh")), bare("terminal.fill"));
  EXPECT_EQ(TPI::icon(std::string("login")), bare("terminal.fill"));
  EXPECT_EQ(TPI::icon(std::string("man")), bare("book"));
  EXPECT_EQ(TPI::icon(std::string("emacs")), lettered("pencil", "Em"));
  EXPECT_EQ(TPI::icon(std::string("aider")), lettered("sparkles", "Ai"));
  EXPECT_EQ(TPI::icon(std::string("myscript2")), lettered("terminal.fill", "My"));
  EXPECT_EQ(TPI::icon(std::nullopt), TPI::plainIcon());
  EXPECT_EQ(TPI::icon(std::string("Python3.12")).brand, "python");
  EXPECT_FALSE(TPI::icon(std::string("Python3.12")).digram);
  EXPECT_EQ(TPI::icon(std::string("NVIM")).brand, "neovim");
  EXPECT_EQ(TPI::icon(std::string("mosh")), bare("rectangle.connected.to.line.below"));
  // Only trailing digits and dots are cut, so a longer name does not inherit the icon of the
  // program it begins with.
  EXPECT_FALSE(TPI::tableIcon("git-lfs"));

  EXPECT_EQ(TPI::icon(std::string("deploy"), std::string("node")).brand, "nodedotjs");
  EXPECT_EQ(TPI::icon(std::string("Claude"), std::string("node")).brand, "claude");
  // Both zsh and bash have rows, but only the bash row has a logo, so only bash lends its icon to
  // the script.
  EXPECT_EQ(TPI::icon(std::string("deploy"), std::string("zsh")), lettered("terminal.fill", "De"));
  EXPECT_EQ(TPI::icon(std::string("deploy"), std::string("bash")).brand, "gnubash");
  EXPECT_EQ(TPI::icon(std::nullopt, std::string("python3")).brand, "python");

  EXPECT_EQ(TPI::remoteIcon(std::string("MacBook")), bare("macbook"));
  EXPECT_EQ(TPI::remoteIcon(std::string("imac")), bare("desktopcomputer"));
  EXPECT_EQ(TPI::remoteIcon(std::string("router")), bare("rectangle.connected.to.line.below"));
  EXPECT_EQ(TPI::remoteIcon(std::nullopt), bare("rectangle.connected.to.line.below"));
}

TEST(TerminalProcessIdentityTest, DigramsTakeTheFirstTwoLettersOrDigits) {
  EXPECT_EQ(TPI::digram("emacs"), "Em");
  EXPECT_EQ(TPI::digram("7zip"), "7z");
  EXPECT_EQ(TPI::digram("x"), "X");
  EXPECT_EQ(TPI::digram("--"), std::nullopt);
  // The underscore is skipped, and the ß widens to two capitals, which makes this digram three
  // letters long.
  EXPECT_EQ(TPI::digram("_\u00dfa"), "SSa");
  EXPECT_EQ(TPI::unversioned("pip3"), "pip");
  EXPECT_EQ(TPI::unversioned("3.12"), "");
}

TEST(TerminalProcessIdentityTest, ColoursStayLegible) {
  auto grey = TPI::legibleColor("000000", true, std::nullopt);
  ASSERT_TRUE(grey);
  // Half grey is the tenth of twenty steps from black to white, the first to reach the required
  // contrast.
  EXPECT_DOUBLE_EQ((*grey)[0], 0.5);
  // No mix reaches the contrast here, so the end of the range is returned; it is exactly black,
  // which allows the comparison without tolerance.
  auto black = TPI::legibleColor("4c4c4c", false, 0.08);
  EXPECT_EQ(black, (TPI::Colour{0, 0, 0}));
  EXPECT_EQ(TPI::legibleColor("ffffff", true, std::nullopt), (TPI::Colour{1, 1, 1}));
  for (const char* bad : {"#000000", "fff", "00000g"}) EXPECT_FALSE(TPI::legibleColor(bad, true, std::nullopt)) << bad;
  EXPECT_FALSE(TPI::tileGlyphIsLight(TPI::neutralTile(true)));
  EXPECT_TRUE(TPI::tileGlyphIsLight(TPI::neutralTile(false)));
  EXPECT_TRUE(TPI::tileNeedsStrongBorder({0, 0, 0}, true));
  EXPECT_FALSE(TPI::tileNeedsStrongBorder({1, 1, 1}, true));
  EXPECT_NEAR(TPI::relativeLuminance({1, 1, 1}), 1.0, 1e-12);
}

}  // namespace
}  // namespace orvane
