// A terminal logged in to another host with ssh, against a real sshd on
// loopback: the host's shell is no shell of Orvane's, so only the ssh in
// the terminal's foreground (alone, or below the launcher that installs
// the terminal's entry) tells that what it prints is the host's. The
// loopback host shares this computer's files and its name, as a host made
// from the same image does: a path or a file link it prints, clicked, must
// not open this computer's file of that path; a directory it reports with
// its own (the same) name must not become where a split starts; an image
// it names by a file or shared memory must touch nothing here. A session
// of Orvane's whose host drops it leaves a plain local terminal, and one
// the application quits in comes back as its text alone.
#include <sys/mman.h>

#include <cstring>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"
#include "OrvaneApp/display_test/ScreenText_test_util.h"

namespace orvane::testing {
namespace {

class RemoteHostDisplay : public OrvaneDisplay {
 protected:
  // Logs in with `ssh` (a command line) to the host's bash, without
  // start-up files, standing in `directory`; false when its shell never
  // started.
  bool logIn(const fs::path& directory, const std::string& ssh = "ssh") {
    x.type(ssh + " -F \"$HOME/ssh/ssh_config\" -t loop \"cd '" + directory.string() + "' && touch '" +
           (home / "in").string() + "' && exec bash --norc --noprofile -i\"\n");
    return waitFor([&] { return fs::exists(home / "in"); }, 40s);
  }
};

// The test host's login reads its start-up files from its own home and
// leaves its history there, standing there: the real home of the user who
// runs the tests is never touched.
TEST_F(RemoteHostDisplay, TheTestHostsLoginLivesInAHomeOfItsOwn) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  std::ofstream(sshd.hostHome / ".bash_profile") << "touch \"$HOME/started\"\n";
  const passwd* account = getpwuid(getuid());
  const fs::path realHistory = fs::path(account ? account->pw_dir : "/nonexistent") / ".bash_history";
  App app(home);
  ASSERT_NE(start(app), 0u);
  x.type("ssh -F \"$HOME/ssh/ssh_config\" -t loop\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(sshd.hostHome / "started"); }, 40s)) << readFile(home / "ssh" / "sshd.log");
  const std::string marker = "here-" + home.filename().string();
  x.type("echo " + marker + " \"$HOME\" >where.txt; exit\n");
  ASSERT_TRUE(waitFor([&] { return readFile(sshd.hostHome / ".bash_history").find(marker) != std::string::npos; }, 30s))
      << "the host's history is elsewhere";
  EXPECT_EQ(readFile(sshd.hostHome / "where.txt"), marker + " " + sshd.hostHome.string() + "\n");
  // Other shells of the user may write the real history meanwhile.
  EXPECT_EQ(readFile(realHistory).find(marker), std::string::npos);
}

TEST_F(RemoteHostDisplay, APathOrFileLinkThePlainSshHostPrintsNeverOpensTheLocalFileOfThatPath) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  const fs::path opened = installNotingApplication(home, "text/plain");
  fs::create_directories(home / "remote");
  std::ofstream(home / "remote" / "notes.txt") << "the host's notes\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(logIn(home / "remote")) << readFile(home / "ssh" / "sshd.log");

  Bells bells;
  // Shell words the host's shell expands to what it prints.
  const std::string hyperlink = "\"$(printf '\\e]8;;%s\\e\\\\%s\\e]8;;\\e\\\\' \"$1\" \"$1\")\"";
  const std::pair<std::string, std::string> printed[] = {
      {"a path", "\"$PWD/notes.txt\""},
      {"a file link without a host", "\"$(set -- \"file://$PWD/notes.txt\"; echo " + hyperlink + ")\""},
      {"a file link to localhost", "\"$(set -- \"file://localhost$PWD/notes.txt\"; echo " + hyperlink + ")\""},
  };
  for (const auto& [what, text] : printed) {
    const int rung = bells.count();
    ASSERT_TRUE(pointAtPrinted(x, window, text)) << what << " never showed";
    ctrlClickHere(x);
    EXPECT_TRUE(waitFor([&] { return bells.count() > rung; }, 20s)) << what << ": no beep";
    EXPECT_FALSE(fs::exists(opened)) << what << " opened " << readFile(opened);
  }
}

// Logged in through the launcher that installs the terminal's entry first,
// ssh runs as its child, below it in the foreground.
TEST_F(RemoteHostDisplay, ADirectoryTheHostReportsThroughTheSshLauncherIsNotWhereASplitStarts) {
  // The launcher installs the entry in the host's home, the test's own.
  fs::create_directories(home / "host");
  LoopbackSSHD sshd(home / "ssh", "", {{"HOME", (home / "host").string()}});
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  fs::create_directories(home / "local");
  fs::create_directories(home / "remote");
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(runTyped("cd \"$HOME/local\""));
  // The screen's text, read over and over from beside the login.
  x.type("(for i in $(seq 600); do \"$Q\" cat id=. >\"$HOME/screen.tmp\"; mv \"$HOME/screen.tmp\" "
         "\"$HOME/screen.json\"; sleep 0.2; done) &\n");
  ASSERT_TRUE(logIn(home / "remote", "plinket +ssh")) << readFile(home / "ssh" / "sshd.log");
  x.type("printf '\\e]7;file://%s%s\\a' \"$HOSTNAME\" \"$PWD\"; echo reported-$((6 * 7))\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "screen.json").find("reported-42") != std::string::npos; }, 30s))
      << readFile(home / "screen.json");

  x.chord({XK_Control_L, XK_Shift_L}, XK_d);
  x.type("pwd >\"$HOME/split.txt\"\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "split.txt").ends_with("\n"); }, 30s)) << "no split shell";
  EXPECT_EQ(readFile(home / "split.txt"), (home / "local").string() + "\n");
}

// An image the host's program names by a file, a temporary file or a
// shared-memory object could only be this computer's, which the program
// cannot share from afar: each is refused, nothing of this computer's is
// read or removed, and the program hears that the medium is not taken.
TEST_F(RemoteHostDisplay, AnImageThePlainSshHostNamesByAFileOrSharedMemoryTouchesNothingHere) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  const std::string memory = "/orvane-test-" + std::to_string(::getpid());
  const int object = ::shm_open(memory.c_str(), O_CREAT | O_EXCL | O_RDWR, 0600);
  ASSERT_GE(object, 0) << std::strerror(errno);
  ::close(object);
  const fs::path temporary = "/tmp/tty-graphics-protocol-" + std::to_string(::getpid());
  std::ofstream(temporary) << "not yet read\n";
  fs::create_directories(home / "remote");
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  ASSERT_TRUE(logIn(home / "remote")) << readFile(home / "ssh" / "sshd.log");

  const std::pair<char, std::string> named[] = {
      {'s', memory}, {'t', temporary.string()}, {'f', (home / "remote").string()}};
  for (const auto& [medium, name] : named) {
    const fs::path reply = home / (std::string("reply-") + medium);
    x.type(std::string("printf '\\e_Ga=q,i=31,t=") + medium + ";%s\\e\\\\' \"$(printf %s '" + name +
           "' | base64 -w0)\"; IFS= read -rs -d '\\' r; printf '%s' \"${r#*;}\" >'" + reply.string() + "'\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(reply); }, 20s)) << medium << ": no reply";
    EXPECT_EQ(readFile(reply), "EINVAL: unsupported medium\x1b") << medium;
  }
  EXPECT_TRUE(fs::exists("/dev/shm" + memory)) << "the shared memory was removed";
  EXPECT_EQ(readFile(temporary), "not yet read\n") << "the temporary file was removed";
  ::shm_unlink(memory.c_str());
  fs::remove(temporary);
}

// The host going away under a session of Orvane's, its shell at a prompt:
// the terminal keeps what the host printed, is back in its own shell with
// nothing remote about it, and closes without a question.
TEST_F(RemoteHostDisplay, AConnectionTheHostDropsLeavesTheTextAndTheLocalShellAndClosesWithoutAsking) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  fs::create_directories(home / "remote");
  std::ofstream(home / "connect.sh") << connectScript("") << remoteShell(home / "remote");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(markPrompts("local") + ". $HOME/connect.sh\n");
  x.type("echo said-before-$((6 * 7)); touch '" + (home / "in").string() + "'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "in"); }, 60s)) << readFile(home / "ssh" / "sshd.log");
  ASSERT_TRUE(waitFor([&] { return terminalList().find("\"remote\"") != std::string::npos; }))
      << "the remote shell was not seen: " << terminalList();

  sshd.dropConnections();
  // Keys typed before ssh has ended would go with it.
  ASSERT_TRUE(commandEnded("local")) << "the local shell's prompt did not come back: " << terminalList();
  const fs::path folder = freshFolder();
  x.type("cd '" + folder.string() + "' && \"$Q\" cat id=. >\"$HOME/screen.json\"\n");
  ASSERT_TRUE(commandEndedIn(folder)) << terminalList();
  EXPECT_NE(readFile(home / "screen.json").find("said-before-42"), std::string::npos) << readFile(home / "screen.json");
  EXPECT_EQ(terminalList().find("\"remote\""), std::string::npos) << terminalList();

  x.closeWindow(window);
  EXPECT_TRUE(waitFor([&] { return x.windowsOf(app.pid()).empty(); }, 20s)) << "the close asked";
}

// A quit while a terminal shows a session of Orvane's on the host: the
// next start brings the host's output back in a local shell standing in
// the terminal's own folder, and connects nor runs anything on the host.
TEST_F(RemoteHostDisplay, ARestartAfterASessionBringsItsTextBackInALocalShellAndRunsNothingOnTheHost) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  fs::create_directories(home / "local");
  fs::create_directories(home / "remote");
  std::ofstream(home / "connect.sh") << connectScript("") << remoteShell(home / "remote");
  MasterExit masterExit{home};
  {
    App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
    ASSERT_NE(start(app), 0u);
    ASSERT_TRUE(runTyped("cd \"$HOME/local\""));
    x.type(". $HOME/connect.sh\n");
    x.type("echo said-before-$((6 * 7)); touch '" + (home / "in").string() + "'\n");
    ASSERT_TRUE(waitFor([&] { return fs::exists(home / "in"); }, 60s)) << readFile(home / "ssh" / "sshd.log");
    ASSERT_TRUE(waitFor([&] { return terminalList().find("\"remote\"") != std::string::npos; })) << terminalList();
    ASSERT_EQ(kill(app.pid(), SIGTERM), 0);
    EXPECT_EQ(app.waitForExit(), 0);
  }
  // The master the shell started outlives the application, and may keep
  // the host's end of its session for a while: the restart adds nothing.
  const auto before = sshd.processes();

  App again(home, {{"Q", ORVANE_QUERY_CLIENT}});
  ASSERT_NE(start(again), 0u);
  ASSERT_TRUE(runTyped("pwd >\"$HOME/restored.txt\"; \"$Q\" tail id=. lines=100 >\"$HOME/tail.json\""));
  EXPECT_EQ(readFile(home / "restored.txt"), (home / "local").string() + "\n");
  EXPECT_NE(readFile(home / "tail.json").find("said-before-42"), std::string::npos) << readFile(home / "tail.json");
  EXPECT_EQ(terminalList().find("\"remote\""), std::string::npos) << terminalList();
  for (const auto& [pid, name] : sshd.processes())
    EXPECT_TRUE(before.contains(pid)) << "the restart started " << name << " on the host";
}

}  // namespace
}  // namespace orvane::testing
