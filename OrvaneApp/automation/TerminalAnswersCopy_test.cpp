/*
 * Runs upload and download queries against real terminals and checks the files that land, the
 * paths in the reply and the refusals. Queries are built by one helper and sent by another, which
 * waits for the answer because copies finish on the main queue. One fixture pairs a local shell at
 * a prompt with a terminal that never shows one. The other adds two terminals posing as SSH
 * sessions through a loopback server, so a host's files can be checked directly on disk. Both must
 * see their copy endpoints ready before a query is sent.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>

#include "OrvaneApp/automation/AutomationDesk_test_util.h"
#include "OrvaneApp/base/TempFolder_test_util.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"

namespace orvane {
namespace {

using namespace testing;
using automation_test::WindowsDesk;
using automation_test::WindowsDeskOverSSH;
using Verb = TerminalQuery::Verb;

// Leaves `peer` unset; tests that copy between two terminals fill it in afterwards.
TerminalQuery copyQuery(Verb verb, const DelegatePane& target, std::vector<std::string> files,
                        std::optional<std::string> destination) {
  TerminalQuery q;
  q.verb = verb;
  q.id = TerminalID::string(target.paneID());
  q.files = std::move(files);
  q.destination = std::move(destination);
  return q;
}

// Waits for a background copy to come back to the main queue.
QueryResult copied(QueryAnswers& answers, const TerminalQuery& q) {
  std::optional<QueryResult> result;
  // A refusal may call back before this returns, a copy only later, so the result is stored rather
  // than expected at once.
  answers.performTerminalQuery(q, std::nullopt, [&](QueryResult r) { result = std::move(r); });
  EXPECT_TRUE(waitFor([&] { return result.has_value(); }));
  // After a timeout the caller gets a default failure, and the test reports it instead of reading
  // an empty optional.
  return result.value_or(std::unexpected(QueryFailure{}));
}

// A real terminal whose shell waits at a prompt of the shell integration,
// in a folder of its own; a second terminal runs a program that never
// shows a prompt.
struct Copying : WindowsDesk {
  TempFolder folder;
  std::shared_ptr<TerminalView> target;
  std::shared_ptr<TerminalView> busy;

  // The script has to be set before the window is opened, as its first terminal runs it. The
  // script changes folder before printing the prompt marks, and its final read keeps it waiting
  // there.
  Copying() {
    runScript("cd '" + folder.path.string() +
              "'\nprintf '\\033]133;A\\007$ \\033]133;B\\007'\nread -r line\n");
    target = window()->terminalViews().at(0);
    // The endpoint exists only once the terminal has taken in the prompt marks, and queries sent
    // earlier would be refused.
    EXPECT_TRUE(waitFor([&] { return target->copyEndpoint().has_value(); }))
        << target->copyEndpoint().error().message;
    // Changed only now, so that the first terminal keeps its prompt and just the appended one
    // sleeps.
    settings->fallbackShell = "sleep 600";
    busy = append(*window()->activeCanvasView());
  }
  TerminalQuery query(Verb verb, std::vector<std::string> files, std::optional<std::string> destination) {
    return copyQuery(verb, *target, std::move(files), std::move(destination));
  }
  QueryResult run(const TerminalQuery& q) { return copied(*answers, q); }
  void write(const std::string& name) { std::ofstream(folder.path / name) << "data"; }
  // The folder must exist, as is_empty throws for a missing path.
  bool empty(const std::string& name) { return std::filesystem::is_empty(folder.path / name); }
};

TEST(TerminalAnswersCopy, LocalShellsResolvePathsInTheirCurrentDirectory) {
  Copying c;
  c.write("notes.txt");
  std::filesystem::create_directory(c.folder.path / "out");
  std::filesystem::create_directory(c.folder.path / "in");
  // The source is relative and the destination absolute, since a download resolves only its
  // sources in the shell's folder.
  auto downloaded = c.run(c.query(Verb::download, {"notes.txt"}, (c.folder.path / "out").string()));
  ASSERT_TRUE(downloaded) << downloaded.error().message;
  EXPECT_EQ(readFile(c.folder.path / "out" / "notes.txt"), "data");
  // The reply names the copied file itself, not the folder it went into.
  EXPECT_EQ(nlohmann::json::parse(*downloaded)["paths"][0], (c.folder.path / "out" / "notes.txt").string());

  // The reverse of the download: an absolute source, and a destination resolved in the shell's
  // folder.
  auto uploaded = c.run(c.query(Verb::upload, {(c.folder.path / "notes.txt").string()}, "in"));
  ASSERT_TRUE(uploaded) << uploaded.error().message;
  EXPECT_EQ(readFile(c.folder.path / "in" / "notes.txt"), "data");

  // Nothing is replaced without force.
  auto again = c.run(c.query(Verb::upload, {(c.folder.path / "notes.txt").string()}, "in"));
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, -1708);
}

TEST(TerminalAnswersCopy, RefusalsComeBeforeAnyTransfer) {
  Copying c;
  c.write("a");
  std::filesystem::create_directory(c.folder.path / "in");
  // The source would be readable, so it is the missing destination that causes the refusal.
  auto local = c.run(c.query(Verb::upload, {"/etc/hosts"}, std::nullopt));
  ASSERT_FALSE(local);
  EXPECT_EQ(local.error(), (QueryFailure{-1708, "--tmp applies only to a terminal's orvane ssh session."}));
  // A terminal whose program shows no prompt is no end to copy at.
  auto busy = c.run(
      copyQuery(Verb::download, *c.busy, {(c.folder.path / "a").string()}, (c.folder.path / "in").string()));
  ASSERT_FALSE(busy);
  // The endpoint's error has to reach the caller unchanged, here for a download's target.
  EXPECT_EQ(busy.error(), c.busy->copyEndpoint().error());
  EXPECT_NE(busy.error().message.find("is not at a prompt"), std::string::npos) << busy.error().message;
  auto toBusy = c.query(Verb::upload, {"a"}, "in");
  // The peer is idle and local and passes its checks, so this refusal comes from the target, which
  // is checked second.
  toBusy.id = TerminalID::string(c.busy->paneID());
  toBusy.peer = TerminalID::string(c.target->paneID());
  EXPECT_EQ(c.run(toBusy).error(), c.busy->copyEndpoint().error());
  auto q = c.query(Verb::upload, {"a"}, "in");
  // No terminal has this reference, so it fails while being resolved, with a code of its own
  // instead of the -1708 above.
  q.peer = "ffff";
  EXPECT_EQ(c.run(q).error().code, -1728);
  // Looked at last, so it covers all the refused queries that named this folder.
  EXPECT_TRUE(c.empty("in"));
}

// Terminals whose programs show a prompt as the remote shell of an
// `orvane ssh` session does, each session a control master on the loopback
// sshd: the host's files are this computer's, in the host's folder. A
// third terminal's shell waits at a prompt here, in a folder of its own.
struct TerminalAnswersRemoteCopy : WindowsDeskOverSSH {
  TempFolder here;
  std::filesystem::path host;
  std::shared_ptr<TerminalView> local, remote, other;

  void SetUp() override {
    WindowsDeskOverSSH::SetUp();
    // A skip in the base class ends only the base's SetUp, so this one has to stop by itself.
    if (IsSkipped()) return;
    host = base_;
    // Made before the remote terminals start, because their context names it as the host's drop
    // folder.
    std::filesystem::create_directories(host / "drop");
    std::filesystem::create_directories(here.path / "logs");
    d->runScript("cd '" + here.path.string() + "'\nprintf '" + std::string(kPrompt) + "'\nread -r line\n");
    // Must be set before the remote terminals are made, since they are appended to its canvas.
    local = d->window()->terminalViews().at(0);
    remote = remoteTerminal();
    other = remoteTerminal();
    // An endpoint must both exist and be of the expected kind. A remote terminal that still counts
    // as local would send its test down the local copy path.
    const auto at = [](const TerminalView& t, bool onHost) {
      const auto endpoint = t.copyEndpoint();
      return endpoint && endpoint->remote == onHost;
    };
    ASSERT_TRUE(waitFor([&] { return at(*local, false) && at(*remote, true) && at(*other, true); }))
        << remote->copyEndpoint().error().message;
  }
  std::shared_ptr<TerminalView> remoteTerminal() {
    // Replaces the script for the next terminal to start; the local one is already running its
    // own. The context printed before the prompt marks the shell as remote and gives its host
    // folder and drop folder.
    d->runScript(
        "printf '\\033]3008;start=orvane1-r-0123456789abcdef0123456789abcdef;type=shell;hostname=loop;"
        "orvanedrop=" +
        (host / "drop").string() + ";cwd=" + host.string() + "\\033\\\\" + std::string(kPrompt) +
        "'\nread -r line\n");
    auto terminal = d->append(*local->canvasView());
    // The printed context alone is not a connection; the transfers need a session registered for
    // this terminal.
    EXPECT_TRUE(registerSession(*terminal));
    return terminal;
  }
  void TearDown() override {
    // Lets go of the terminals before the base class takes down the desk they belong to.
    local = remote = other = nullptr;
    WindowsDeskOverSSH::TearDown();
  }
  QueryResult run(const TerminalQuery& q) { return copied(*d->answers, q); }
  static constexpr std::string_view kPrompt = "\\033]133;A\\007$ \\033]133;B\\007";
};

TEST_F(TerminalAnswersRemoteCopy, RemoteEndpointsUseTheSSHTransfers) {
  std::ofstream(here.path / "notes.txt") << "local notes";
  // Without a destination the host's side picks the folder, so the test takes the path from the
  // reply.
  auto uploaded = run(copyQuery(Verb::upload, *remote, {(here.path / "notes.txt").string()}, std::nullopt));
  ASSERT_TRUE(uploaded) << uploaded.error().message;
  const std::string landed = nlohmann::json::parse(*uploaded)["paths"][0];
  EXPECT_EQ(readFile(landed), "local notes") << landed;

  // From a remote peer into a local terminal: a download from the peer.
  std::ofstream(host / "build.log") << "remote log";
  // Both names are relative, but to different ends: "build.log" to the peer's folder on the host,
  // "logs" to the local shell's folder.
  auto q = copyQuery(Verb::upload, *local, {"build.log"}, "logs");
  q.peer = TerminalID::string(remote->paneID());
  auto fetched = run(q);
  ASSERT_TRUE(fetched) << fetched.error().message;
  EXPECT_EQ(readFile(here.path / "logs" / "build.log"), "remote log");

  // Only the target changes. The peer is still remote, so now both ends are on hosts and the query
  // is refused.
  q.id = TerminalID::string(other->paneID());
  auto both = run(q);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(),
            (QueryFailure{-1708,
                          "Both terminals are on SSH hosts. Copy to this computer first, then to "
                          "the other host."}));
}

}  // namespace
}  // namespace orvane
