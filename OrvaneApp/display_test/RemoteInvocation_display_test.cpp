// Remote invocations in the running application, against a real sshd on
// loopback: a program on the SSH host sends its command line through the
// agent channel, the application runs the companion from libexec/orvane/
// of its own install tree with it, and the companion's output, its queries
// (made as the remote program, and asked of the user as such) and its exit
// status come back, and so does a file it leaves for the host; a
// companion that cannot start answers 125.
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

// One command line sent from the host as its companion sends it, while
// the test goes on; `ended` waits for what came back.
void invoke(const fs::path& home, const fs::path& socket, const std::string& words) {
  fs::remove(home / "invoke.status");
  std::ofstream(home / "invoke.sh") << "cd \"$(dirname \"$0\")\"\nORVANE_SOCKET='" << socket.string() << "' "
                                    << ORVANE_QUERY_CLIENT << " " << words
                                    << " >invoke.out 2>invoke.err\necho $? >invoke.part\nmv invoke.part invoke.status\n";
  std::system(("sh '" + (home / "invoke.sh").string() + "' &").c_str());
}

Invoked ended(const fs::path& home) {
  if (!waitFor([&] { return fs::exists(home / "invoke.status"); }, 60s)) return {};
  return {readFile(home / "invoke.out"), readFile(home / "invoke.err"), std::stoi(readFile(home / "invoke.status"))};
}

class RemoteInvocationDisplay : public AutomationSettingsDisplay {};

TEST_F(RemoteInvocationDisplay, TheHostsCommandRunsTheCompanionHereAndGetsWhatItWritesAndItsStatus) {
  LoopbackSSHD sshd(home / "ssh");
  if (!sshd.problem.empty()) GTEST_SKIP() << sshd.problem;
  AgentFolder agent;
  // Its last word is a query of its own, through the channel it was given.
  const fs::path program = stageWithCompanion(
      home / "tree",
      std::string("#!/bin/sh\n"
                  "printf 'ran:%s|' \"$@\"\n"
                  "printf '\\nin:%s\\n' \"$(cat)\"\n"
                  "echo \"env:$PATH:$TERM:${ORVANE_REMOTE_OUT#$HOME/}\"\n"
                  "echo 'to stderr' >&2\n"
                  "[ \"$1\" = fail ] && exit 3\n"
                  "[ \"$1\" = hand ] && { seq 200000 >\"$ORVANE_REMOTE_OUT/file\"; "
                  "printf '{\"path\":\"handed.txt\",\"force\":false}' >\"$ORVANE_REMOTE_OUT/manifest.json\"; "
                  "echo \"home:$HOME\"; exit 0; }\n"
                  "[ \"$1\" = read ] && exec ") +
          ORVANE_QUERY_CLIENT + " tail id=.\nexec " + ORVANE_QUERY_CLIENT + " whoami\n");
  std::ofstream(home / "connect.sh") << connectScript(
      "", "agentToken=" + agent.token + " host=loop >\"$HOME/session.txt\"", true);
  MasterExit masterExit{home};
  App app(home, AppOptions{.program = program, .environment = environment()});
  const ::Window window = start(app);
  ASSERT_NE(window, 0u);
  x.type(". $HOME/connect.sh\n");
  ASSERT_TRUE(waitFor([&] { return fs::is_socket(agent.socket()); }, 60s))
      << "the master forwarded no socket: " << readFile(home / "session.txt");

  invoke(home, agent.socket(), "--stdin='from the host' --remote 'two words' ''");
  const Invoked ran = ended(home);
  EXPECT_EQ(ran.status, 0) << ran.err;
  EXPECT_EQ(ran.err, "to stderr\n");
  EXPECT_TRUE(ran.out.starts_with("ran:two words|ran:|\nin:from the host\nenv:/usr/bin:/bin:dumb:out\n")) << ran.out;
  // The companion's own query came back as the host's programs, which no
  // answer can outlast the connection for.
  const size_t reply = ran.out.rfind("{\"ok\"");
  ASSERT_NE(reply, std::string::npos) << ran.out;
  const json who = json::parse(ran.out.substr(reply), nullptr, false);
  const json info = who.is_object() ? json::parse(who.value("data", ""), nullptr, false) : json();
  ASSERT_TRUE(info.is_object()) << ran.out;
  EXPECT_EQ(info["caller"], "remote") << info.dump();
  EXPECT_EQ(info["program"], "programs on loop") << info.dump();
  EXPECT_EQ(info["host"], "loop") << info.dump();
  EXPECT_EQ(info["remembered"], false) << info.dump();
  EXPECT_EQ(info.value("pane", "").size(), 32u) << info.dump();
  std::vector<std::string> asked;
  for (const json& entry : info["permissions"]) {
    EXPECT_EQ(entry, json({{"permission", entry["permission"]}, {"answer", "ask"}})) << entry.dump();
    asked.push_back(entry.value("permission", ""));
  }
  EXPECT_EQ(asked, (std::vector<std::string>{"read-panes", "type-into-panes", "open-and-arrange",
                                             "run-commands", "change-settings"}));
  EXPECT_EQ(info["hint"],
            "Every program on loop that can reach this connection is treated alike. Answers last until it "
            "disconnects.");

  invoke(home, agent.socket(), "--remote fail");
  const Invoked failed = ended(home);
  EXPECT_EQ(failed.status, 3);
  EXPECT_TRUE(failed.out.starts_with("ran:fail|\nin:\n")) << failed.out;

  // A file the companion leaves, with its manifest, goes to the host in
  // chunks of at most a mebibyte, whole; its private folder goes after.
  invoke(home, agent.socket(), "--remote hand");
  const Invoked handed = ended(home);
  EXPECT_EQ(handed.status, 0) << handed.err;
  std::string numbers;
  for (int i = 1; i <= 200000; ++i) numbers += std::to_string(i) + "\n";
  ASSERT_GT(numbers.size(), size_t(1) << 20);
  EXPECT_TRUE(readFile(home / "handed.txt") == numbers)
      << readFile(home / "handed.txt").size() << " bytes came";
  const size_t at = handed.out.find("home:");
  ASSERT_NE(at, std::string::npos) << handed.out;
  const fs::path folder = handed.out.substr(at + 5, handed.out.find('\n', at) - at - 5);
  EXPECT_TRUE(folder.filename().string().starts_with("orvane-remote-")) << folder;
  EXPECT_TRUE(waitFor([&] { return !fs::exists(folder); })) << folder << " stayed";

  // Reading the pane is the user's to allow (buttons from the left: Never,
  // Once, Until It Exits).
  invoke(home, agent.socket(), "--remote read");
  std::optional<::Window> question = dialog(app.pid(), window);
  ASSERT_TRUE(question) << "no question was asked: " << readFile(home / "invoke.out");
  // It names the host and the pane whose connection they come through (by
  // its identifier's first digits), and its answer ends with the connection.
  const std::string list = terminalList();
  const size_t id = list.find(R"("id":")");
  ASSERT_NE(id, std::string::npos) << list;
  treeWith(app,
           {"label\tAllow programs on loop to control Orvane?",
            "label\tIt wants to read panes. They reach Orvane through orvane ssh --agent in " +
                list.substr(id + 6, 7) +
                ". Every program on loop that can reach this connection is treated alike, including other "
                "users with root there. Your answer lasts until it disconnects at most.",
            "push button\tNever", "push button\tOnce", "push button\tUntil Disconnected"});
  clickButton(app.pid(), *question, 0, 3);
  const Invoked refused = ended(home);
  EXPECT_EQ(refused.status, 0);
  EXPECT_NE(refused.out.find("did not allow programs on loop to read"), std::string::npos) << refused.out;

  ::chmod((home / "tree" / "libexec" / "orvane" / "orvane").c_str(), 0644);
  invoke(home, agent.socket(), "--remote anything");
  const Invoked notStarted = ended(home);
  EXPECT_EQ(notStarted.status, 125);
  EXPECT_EQ(notStarted.err, "orvane: Orvane could not run the command.\n");
  EXPECT_EQ(notStarted.out, "");
}

}  // namespace
}  // namespace orvane::testing
