// A terminal's SSH session in the running application, against a real sshd
// on loopback started here with keys of its own: a program in the terminal
// starts a control master, registers it, and has the application forward
// a port of the host to this computer through it, then close the forward
// (or, on a shared connection, close it with the terminal);
// and +ssh typed in a terminal logging in to that host, whose sessions have
// a home of their own, so that what it installs there stays in the test's.
#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class RemoteSSHDisplay : public OrvaneDisplay {
 protected:
  // The loopback host whose sessions live in home/host and take the
  // terminal's variables.
  std::unique_ptr<LoopbackSSHD> hostWithHome() {
    fs::create_directories(home / "host");
    return std::make_unique<LoopbackSSHD>(home / "ssh", "AcceptEnv COLORTERM TERM_PROGRAM TERM_PROGRAM_VERSION\n",
                                          std::map<std::string, std::string>{{"HOME", (home / "host").string()}});
  }
  // The login the user types: the host notes its TERM, COLORTERM and
  // TERM_PROGRAM and whether it knows the terminal's entry; the terminal
  // notes +ssh's status.
  static constexpr const char* kLogin =
      "plinket +ssh -F \"$HOME/ssh/ssh_config\" -t loop 'echo \"$TERM $COLORTERM $TERM_PROGRAM\" >\"$HOME/login.txt\"; "
      "infocmp -x xterm-plinket >/dev/null 2>&1 && echo known >>\"$HOME/login.txt\"; true' 2>\"$HOME/ssh.err\"; "
      "echo $? >\"$HOME/status.txt\"\n";
  // Types the login and waits for it to end: true when +ssh gave 0; what
  // it printed in `err`.
  bool logIn(std::string& err) {
    fs::remove(home / "status.txt");
    x.type(kLogin);
    const bool ended = waitFor([&] { return readFile(home / "status.txt").ends_with("\n"); }, 40s) &&
           readFile(home / "status.txt") == "0\n";
    err = readFile(home / "status.txt") + readFile(home / "ssh.err");
    return ended;
  }
  std::string cache() { return readFile(home / ".local/state/plinket/ssh_cache"); }
  // Whether a plinket of this test's login is stopped.
  bool loginStopped() {
    const std::string config = (home / "ssh" / "ssh_config").string();
    for (const auto& process : fs::directory_iterator("/proc")) {
      const std::string line = readFile(process.path() / "cmdline");
      const std::string stat = readFile(process.path() / "stat");
      const size_t state = stat.rfind(") ");
      if (line.starts_with("plinket") && line.find(config) != std::string::npos && state != std::string::npos &&
          stat.substr(state + 2, 1) == "T")
        return true;
    }
    return false;
  }
};

TEST_F(RemoteSSHDisplay, AForwardThroughTheTerminalsSessionReachesTheHostsPort) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;

  // The host's service: a port on its loopback that greets.
  GreetingService service;
  ASSERT_TRUE(service.listening());
  std::ofstream(home / "connect.sh") << forwardScript(service.port);
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type(". $HOME/connect.sh\n");
  std::vector<json> replies;
  waitFor(
      [&] {
        replies.clear();
        std::istringstream text(readFile(home / "forward.txt"));
        for (std::string line; std::getline(text, line);) replies.push_back(json::parse(line, nullptr, false));
        return replies.size() >= 2;
      },
      40s);
  ASSERT_EQ(replies.size(), 2u) << readFile(home / "forward.txt");
  EXPECT_EQ(replies[0].value("ok", false), true) << replies[0].dump();
  ASSERT_EQ(replies[1].value("ok", false), true) << replies[1].dump();
  const json forward = json::parse(replies[1]["data"].get<std::string>(), nullptr, false);
  const int localPort = forward.value("localPort", 0);
  ASSERT_GT(localPort, 0) << forward.dump();
  EXPECT_EQ(greeting(localPort), "pong\n") << "the forward does not reach the host's port";

  // The terminal's record lists the forward.
  x.type("$Q list >$HOME/list.txt\n");
  json listed;
  ASSERT_TRUE(waitFor([&] {
    const json reply = json::parse(readFile(home / "list.txt"), nullptr, false);
    if (!reply.is_object() || !reply.value("ok", false)) return false;
    listed = json::parse(reply.value("data", std::string()), nullptr, false);
    return listed.is_object();
  })) << readFile(home / "list.txt");
  ASSERT_EQ(listed["terminals"].size(), 1u) << listed.dump();
  const std::string link = "http://localhost:" + std::to_string(localPort) + "/";
  EXPECT_EQ(listed["terminals"][0]["forwards"],
            json::parse(R"([{"remote":")" + std::to_string(service.port) + R"(","localPort":)" +
                        std::to_string(localPort) + R"(,"url":")" + link + R"("}])"))
      << listed.dump();

  x.type("$Q forward id=. target=" + std::to_string(service.port) + " close=true >$HOME/closed.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "closed.txt").find("\"ok\":true") != std::string::npos; }, 30s))
      << readFile(home / "closed.txt");
  EXPECT_TRUE(waitFor([&] { return !greeting(localPort); }, 10s)) << "the closed forward still answers";
}

// A forward of a shared connection closes with its terminal: the master
// lives on for its other users, and the port no longer reaches the host.
TEST_F(RemoteSSHDisplay, ASharedConnectionsForwardClosesWithItsTerminal) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  GreetingService service;
  ASSERT_TRUE(service.listening());
  std::ofstream(home / "connect.sh") << connectScript(
      "forward id=. target=" + std::to_string(service.port) + " >\"$HOME/forward.txt\"", "shared=true");
  MasterExit masterExit{home};
  App app(home, {{"Q", ORVANE_QUERY_CLIENT}});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(". $HOME/connect.sh\n");
  int localPort = 0;
  ASSERT_TRUE(waitFor(
      [&] {
        std::istringstream text(readFile(home / "forward.txt"));
        for (std::string line; std::getline(text, line);) {
          const json reply = json::parse(line, nullptr, false);
          if (!reply.is_object() || !reply.contains("data")) continue;
          const json forward = json::parse(reply.value("data", std::string()), nullptr, false);
          if (forward.is_object()) localPort = forward.value("localPort", 0);
        }
        return localPort > 0;
      },
      40s))
      << readFile(home / "forward.txt");
  ASSERT_EQ(greeting(localPort), "pong\n");

  x.focus(window);
  const ::Window second = openWindow(app);
  ASSERT_NE(second, 0u);
  x.closeWindow(window);
  ASSERT_TRUE(waitFor([&] { return x.windowsOf(app.pid()) == std::vector<::Window>{second}; }, 20s))
      << "the window stayed";
  EXPECT_TRUE(waitFor([&] { return !greeting(localPort); }, 20s)) << "the forward outlived its terminal";
  EXPECT_TRUE(run({"/usr/bin/ssh", "-F", home / "ssh" / "ssh_config", "-S", home / "cm", "-O", "check", "loop"}))
      << "the shared master ended with the terminal";
}

// The first login installs the entry in the host's home and records the
// host; the user's own remote command runs with TERM naming the entry and
// the terminal's variables passed on. The second login finds the host in
// the record and installs nothing.
TEST_F(RemoteSSHDisplay, SshFromATerminalInstallsItsEntryOnceAndKeepsTheRemoteCommand) {
  const auto sshd = hostWithHome();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  std::string err;
  ASSERT_TRUE(logIn(err)) << err;
  EXPECT_EQ(readFile(home / "host" / "login.txt"), "xterm-plinket truecolor plinket\nknown\n");
  const fs::path entry = home / "host" / ".terminfo" / "x" / "xterm-plinket";
  ASSERT_TRUE(fs::exists(entry));
  const std::string recorded = cache();
  EXPECT_EQ(std::count(recorded.begin(), recorded.end(), '\n'), 1) << recorded;
  EXPECT_NE(recorded.find("@127.0.0.1:"), std::string::npos) << recorded;

  // Installed again, the entry would come back.
  fs::remove(entry);
  fs::remove(home / "host" / "login.txt");
  ASSERT_TRUE(logIn(err)) << err;
  EXPECT_EQ(readFile(home / "host" / "login.txt"), "xterm-plinket truecolor plinket\n");
  EXPECT_FALSE(fs::exists(entry));
  EXPECT_EQ(cache(), recorded);
}

// A host that cannot take the entry (its home's .terminfo is a file) still
// gets the login, with TERM falling back to one every host knows and the
// reason on the terminal, and is not recorded, so that the next login
// tries again.
TEST_F(RemoteSSHDisplay, SshFromATerminalFallsBackToAKnownTermWhenTheEntryCannotBeInstalled) {
  const auto sshd = hostWithHome();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  std::ofstream(home / "host" / ".terminfo") << "not a folder\n";
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  std::string err;
  ASSERT_TRUE(logIn(err)) << err;
  EXPECT_EQ(readFile(home / "host" / "login.txt"), "xterm-256color truecolor plinket\n");
  EXPECT_NE(err.find("Warning: failed to install terminfo: "), std::string::npos) << err;
  EXPECT_EQ(cache(), "");
}

// ssh's own suspend escape (Enter, ~, Ctrl-Z) stops the login as if ssh
// had been typed alone: the shell gets the terminal back with the login a
// stopped job, and fg resumes it.
TEST_F(RemoteSSHDisplay, SshFromATerminalSuspendsWithItsEscapeAndResumesWithFg) {
  const auto sshd = hostWithHome();
  if (!sshd->problem.empty()) GTEST_SKIP() << sshd->problem;
  App app(home);
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);

  x.type("plinket +ssh -F \"$HOME/ssh/ssh_config\" -t loop 'touch \"$HOME/in\"; "
         "cat >\"$HOME/typed.txt\"'\n");
  ASSERT_TRUE(waitFor([&] { return fs::exists(home / "host" / "in"); }, 40s));
  x.type("\n~");
  x.chord({XK_Control_L}, XK_z);
  ASSERT_TRUE(waitFor([&] { return loginStopped(); }, 20s)) << "the login did not stop";
  x.type("jobs >\"$HOME/jobs.txt\"\n");
  ASSERT_TRUE(waitFor([&] { return readFile(home / "jobs.txt").ends_with("\n"); }, 20s))
      << "the shell did not get the terminal back";
  EXPECT_NE(readFile(home / "jobs.txt").find("Stopped"), std::string::npos) << readFile(home / "jobs.txt");
  // The status fg gives is the login's.
  x.type("fg; echo $? >\"$HOME/status.txt\"\n");
  x.type("back\n");
  x.chord({XK_Control_L}, XK_d);
  ASSERT_TRUE(waitFor([&] { return readFile(home / "status.txt").ends_with("\n"); }, 20s));
  EXPECT_EQ(readFile(home / "status.txt"), "0\n");
  EXPECT_EQ(readFile(home / "host" / "typed.txt"), "\nback\n");
}

}  // namespace
}  // namespace orvane::testing
