// Remote invocations in the running application, against a real sshd on
// loopback: a program on the SSH host sends its command line through the
// agent channel, the application runs the companion from libexec/orvane/
// of its own install tree with it, and the companion's output, its queries
// (made as the remote program) and its exit status come back; a companion
// that cannot start answers 125.
#include <sys/stat.h>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"

namespace orvane::testing {
namespace {

// The staged install tree again, with the test's companion in it: the
// executable as a link of the stage's (so that it finds its tree where it
// is started from) and the stage's resources.
fs::path stageWithCompanion(const fs::path& root, const std::string& companion) {
  const fs::path stage = ORVANE_STAGE_DIR;
  fs::create_directories(root / "bin");
  fs::create_directories(root / "libexec" / "orvane");
  std::error_code linked;
  fs::create_hard_link(stage / "bin" / "orvane", root / "bin" / "orvane", linked);
  if (linked) fs::copy_file(stage / "bin" / "orvane", root / "bin" / "orvane");
  fs::create_directory_symlink(stage / "share", root / "share");
  std::ofstream(root / "libexec" / "orvane" / "orvane") << companion;
  ::chmod((root / "libexec" / "orvane" / "orvane").c_str(), 0755);
  return root / "bin" / "orvane";
}

struct Invoked {
  std::string out, err;
  int status = -1;
};

// One command line sent from the host as its companion sends it.
Invoked invoke(const fs::path& home, const fs::path& socket, const std::string& words) {
  const fs::path out = home / "invoke.out", err = home / "invoke.err";
  const std::string status = output(
      "ORVANE_SOCKET='" + socket.string() + "'",
      std::string(ORVANE_QUERY_CLIENT) + " " + words + " >'" + out.string() + "' 2>'" + err.string() + "'; echo $?");
  return {readFile(out), readFile(err), status.empty() ? -1 : std::stoi(status)};
}

class RemoteInvocationDisplay : public OrvaneDisplay {};

TEST_F(RemoteInvocationDisplay, TheHostsCommandRunsTheCompanionHereAndGetsWhatItWritesAndItsStatus) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  AgentFolder agent;
  // Its last word is a query of its own, through the channel it was given.
  const fs::path program = stageWithCompanion(
      home / "tree", std::string("#!/bin/sh\n"
                                 "printf 'ran:%s|' \"$@\"\n"
                                 "printf '\\nin:%s\\n' \"$(cat)\"\n"
                                 "echo \"env:$PATH:$TERM:${ORVANE_REMOTE_OUT#$HOME/}\"\n"
                                 "echo 'to stderr' >&2\n"
                                 "[ \"$1\" = fail ] && exit 3\n"
                                 "exec ") +
                         ORVANE_QUERY_CLIENT + " whoami\n");
  std::ofstream(home / "connect.sh") << connectScript(
      "", "agentToken=" + agent.token + " host=loop >\"$HOME/session.txt\"", true);
  MasterExit masterExit{home};
  App app(home, AppOptions{.program = program, .environment = {{"Q", ORVANE_QUERY_CLIENT}}});
  ASSERT_NE(start(app), 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::is_socket(agent.socket()); }, 60s))
      << "the master forwarded no socket: " << readFile(home / "session.txt");

  const Invoked ran = invoke(home, agent.socket(), "--stdin='from the host' --remote 'two words' ''");
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "to stderr\n");
  EXPECT_TRUE(ran.out.starts_with("ran:two words|ran:|\nin:from the host\nenv:/usr/bin:/bin:dumb:out\n")) << ran.out;
  // The companion's own query came back as the host's programs.
  EXPECT_NE(ran.out.find(R"(\"program\":\"programs on loop\")"), std::string::npos) << ran.out;

  const Invoked failed = invoke(home, agent.socket(), "--remote fail");
  EXPECT_EQ(failed.status, 3);
  EXPECT_TRUE(failed.out.starts_with("ran:fail|\nin:\n")) << failed.out;

  ::chmod((home / "tree" / "libexec" / "orvane" / "orvane").c_str(), 0644);
  const Invoked refused = invoke(home, agent.socket(), "--remote anything");
  EXPECT_EQ(refused.status, 125);
  EXPECT_EQ(refused.err, "orvane: Orvane could not run the command.\n");
  EXPECT_EQ(refused.out, "");
}

}  // namespace
}  // namespace orvane::testing
