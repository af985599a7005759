// The shell integration that an SSH session runs on its host, run here by
// bash on a pseudo-terminal as the session would run it; its reports go
// into the context store that the terminal at the other end keeps.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;

const fs::path kIntegration = fs::path(ORVANE_APP_RESOURCES) / "ShellIntegration" / "remote-shell.sh";

struct Report {
  std::string action, id, metadata;
};

// The OSC 3008 reports in a terminal's output, in order.
std::vector<Report> reports(const std::string& output) {
  std::vector<Report> found;
  const std::string open = "\x1b]3008;";
  for (size_t at = output.find(open); at != std::string::npos; at = output.find(open, at)) {
    at += open.size();
    const size_t end = output.find("\x1b\\", at);
    if (end == std::string::npos) break;
    const std::string body = output.substr(at, end - at);
    const size_t equals = body.find('='), semicolon = body.find(';');
    found.push_back({body.substr(0, equals), body.substr(equals + 1, semicolon - equals - 1),
                     semicolon == std::string::npos ? "" : body.substr(semicolon + 1)});
    at = end;
  }
  return found;
}

std::string readFile(const fs::path& path) {
  std::stringstream text;
  text << std::ifstream(path, std::ios::binary).rdbuf();
  return text.str();
}

// A host's home and temporary folder in one, private to the test.
struct Host {
  fs::path folder;
  Host() {
    std::string pattern = (fs::temp_directory_path() / "orvane-host-XXXXXX").string();
    folder = mkdtemp(pattern.data());
  }
  ~Host() { fs::remove_all(folder); }

  // What the session's terminal shows while the user types `keys` into
  // their `shell`.
  std::string session(const std::string& keys, const std::string& shell = "/bin/bash") {
    std::ofstream(folder / "keys") << keys;
    std::ofstream(folder / "login") << "sh -c \"$(cat '" << kIntegration.string() << "')\"\n";
    const std::string command = "cd '" + folder.string() + "' && env -i PATH=/usr/bin:/bin SHELL=" + shell + " HOME='" + folder.string() + "' TMPDIR='" +
                                folder.string() + "' script -qec 'sh login' /dev/null <keys >screen 2>&1";
    EXPECT_EQ(std::system(command.c_str()), 0);
    return readFile(folder / "screen");
  }
};

TEST(RemoteShellIntegration, ReportsTheSessionShellAndItsCommandsAsTheStoreReadsThem) {
  Host host;
  const fs::path odd = host.folder / "a;b\\c";
  fs::create_directory(odd);
  const std::vector<Report> sent = reports(host.session("cd 'a;b\\c'\nfalse\nexit 0\n"));
  ASSERT_GE(sent.size(), 8u);

  TerminalContextStore store;
  std::optional<std::string> drop;
  std::vector<std::optional<std::string>> directories;
  std::vector<TerminalContextStore::Result> results;
  for (const Report& report : sent) {
    EXPECT_TRUE(store.receive(report.action, report.id, report.metadata, Date{} + 1000s, 1)) << report.metadata;
    if (!drop) drop = store.uploadDirectory();
    directories.push_back(store.sessionShellDirectory());
    if (store.completion()) results.push_back(*store.completion());
  }
  EXPECT_TRUE(sent.front().id.starts_with("orvane1-r-") && sent.front().id.size() == 42) << sent.front().id;
  ASSERT_TRUE(drop);
  EXPECT_EQ(fs::path(*drop).parent_path(), host.folder);
  EXPECT_TRUE(fs::path(*drop).filename().string().starts_with("orvane-drop."));
  // Idle at the first prompt, busy while cd runs, then idle where it went.
  EXPECT_EQ(directories[0], host.folder.string());
  EXPECT_EQ(directories[1], std::nullopt);
  EXPECT_EQ(directories[3], odd.string());
  ASSERT_EQ(results.size(), 2u);
  EXPECT_EQ(results[0].text, "cd 'a;b\\c'");
  EXPECT_EQ(results[0].status, 0);
  EXPECT_EQ(results[1].text, "false");
  EXPECT_EQ(results[1].status, 1);
  EXPECT_EQ(results[1].directory, odd.string());
  // Its exit ends the shell's context and takes the drop folder with it.
  EXPECT_TRUE(store.stack().empty());
  EXPECT_FALSE(fs::exists(*drop));
  for (const auto& entry : fs::directory_iterator(host.folder))
    EXPECT_FALSE(entry.path().filename().string().starts_with("orvane-rc.")) << entry.path();
}

TEST(RemoteShellIntegration, ACompoundCommandsRedirectionTakesItsOutputAloneAndTheReportsStillCome) {
  Host host;
  const std::vector<Report> sent = reports(
      host.session("{ echo grouped; } >group.txt\nfor i in 1; do echo looped; done >loop.txt\nexit 0\n"));
  EXPECT_EQ(readFile(host.folder / "group.txt"), "grouped\n");
  EXPECT_EQ(readFile(host.folder / "loop.txt"), "looped\n");
  std::vector<std::string> commands;
  for (const Report& report : sent)
    if (report.action == "start" && report.metadata.starts_with("type=command"))
      commands.push_back(report.metadata);
  ASSERT_EQ(commands.size(), 3u);
  EXPECT_NE(commands[0].find("cmdline={ echo grouped\\x3b } >group.txt"), std::string::npos) << commands[0];
}

TEST(RemoteShellIntegration, StartsAnotherShellWithoutReportsOrFolders) {
  Host host;
  const std::string screen = host.session("echo \"$0\"\nexit 0\n", "/bin/sh");
  EXPECT_TRUE(reports(screen).empty()) << screen;
  EXPECT_NE(screen.find("/bin/sh\r\n"), std::string::npos) << screen;
  size_t left = 0;
  for (const auto& entry : fs::directory_iterator(host.folder))
    left += entry.path().filename().string().starts_with("orvane-");
  EXPECT_EQ(left, 0u);
}

}  // namespace
}  // namespace orvane
