/*
 * Runs upload and download queries through performTerminalQuery against two fake terminals on one
 * canvas. Each terminal's endpoint, local with a directory or remote, decides how the copy is
 * done: between local endpoints real files move inside a temporary folder, while with a remote one
 * the transfer shows only as a line in the desk's call log. Results arrive through a callback, so
 * the fixture drives the main loop until one comes.
 */
#include <gtest/gtest.h>

#include <fstream>
#include <nlohmann/json.hpp>
#include <thread>

#include "OrvaneApp/app/AppDelegateTestFakes.h"
#include "platform/dispatch/MainLoop.h"

namespace orvane {
namespace {

using namespace testing;
using Verb = TerminalQuery::Verb;

// Member order matters: the canvas is made from the window and both terminals from the canvas, and
// the constructor body needs the terminals and the folder. Both terminals start as local shells in
// the same folder.
struct Copying : SessionDesk {
  TempFolder folder;
  std::shared_ptr<SessionWindow> w = window();
  std::shared_ptr<SessionCanvas> canvas = w->addSpace(1);
  std::shared_ptr<SessionTerminal> target = terminal(*canvas, 1);
  std::shared_ptr<SessionTerminal> peer = terminal(*canvas, 2);

  Copying() {
    target->endpoint = TerminalCopyEndpoint{false, folder.path.string()};
    peer->endpoint = TerminalCopyEndpoint{false, folder.path.string()};
  }
  // The query is addressed to the first terminal and has no peer; a test that copies between
  // terminals sets q.peer itself.
  TerminalQuery query(Verb verb, std::vector<std::string> files, std::optional<std::string> destination) {
    TerminalQuery q;
    q.verb = verb;
    q.id = paneUUID(1);
    q.files = std::move(files);
    q.destination = std::move(destination);
    return q;
  }
  // Waits for a background copy to come back to the main queue.
  QueryResult run(const TerminalQuery& q) {
    std::optional<QueryResult> result;
    delegate->performTerminalQuery(q, std::nullopt, [&](QueryResult r) { result = std::move(r); });
    // Up to 2000 rounds with a 5 ms sleep give a copy about ten seconds. The second check skips
    // the sleep when the loop has just delivered the result.
    for (int i = 0; !result && i < 2000; ++i) {
      platform::MainLoop::runUntilIdle();
      if (!result) std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    EXPECT_TRUE(result.has_value());
    // On a timeout the failed expectation above does not stop the test, so a default failure
    // stands in for the missing result.
    return result.value_or(std::unexpected(QueryFailure{}));
  }
  void write(const std::string& name) { std::ofstream(folder.path / name) << "data"; }
};

TEST(AppDelegateFileCopy, LocalShellsResolvePathsInTheirCurrentDirectory) {
  Copying c;
  c.write("notes.txt");
  std::filesystem::create_directory(c.folder.path / "out");
  std::filesystem::create_directory(c.folder.path / "in");
  // The relative side is the terminal's: here the source, in the upload below the destination
  // "in". The other side is given as an absolute path.
  auto downloaded = c.run(c.query(Verb::download, {"notes.txt"}, (c.folder.path / "out").string()));
  ASSERT_TRUE(downloaded) << downloaded.error().message;
  EXPECT_TRUE(std::filesystem::exists(c.folder.path / "out" / "notes.txt"));
  EXPECT_EQ(nlohmann::json::parse(*downloaded)["paths"][0], (c.folder.path / "out" / "notes.txt").string());

  auto uploaded = c.run(c.query(Verb::upload, {(c.folder.path / "notes.txt").string()}, "in"));
  ASSERT_TRUE(uploaded) << uploaded.error().message;
  EXPECT_TRUE(std::filesystem::exists(c.folder.path / "in" / "notes.txt"));

  // Nothing is replaced without force.
  auto again = c.run(c.query(Verb::upload, {(c.folder.path / "notes.txt").string()}, "in"));
  // The upload before left in/notes.txt in place, so the same query now meets an existing file.
  ASSERT_FALSE(again);
  EXPECT_EQ(again.error().code, -1708);
}

TEST(AppDelegateFileCopy, RemoteEndpointsUseTheSSHTransfers) {
  Copying c;
  c.target->endpoint = TerminalCopyEndpoint{true, ""};
  ASSERT_TRUE(c.run(c.query(Verb::upload, {"/etc/hosts"}, std::nullopt)));
  EXPECT_TRUE(c.log.has("upload /etc/hosts to (tmp)"));

  // From a remote peer into a local terminal: a download from the peer.
  c.target->endpoint = TerminalCopyEndpoint{false, c.folder.path.string()};
  // The addressed terminal receives and the peer supplies. "logs" is therefore resolved in the
  // target's local directory, while "build.log" is passed on as written.
  c.peer->endpoint = TerminalCopyEndpoint{true, ""};
  auto q = c.query(Verb::upload, {"build.log"}, "logs");
  q.peer = paneUUID(2);
  ASSERT_TRUE(c.run(q));
  EXPECT_TRUE(c.log.has("download build.log to " + (c.folder.path / "logs").string()));

  // The same query is refused once its target is remote too, as endpoints are looked up for each
  // query.
  c.target->endpoint = TerminalCopyEndpoint{true, ""};
  auto both = c.run(q);
  ASSERT_FALSE(both);
  EXPECT_EQ(both.error(),
            (QueryFailure{-1708,
                          "Both terminals are on SSH hosts. Copy to this computer first, then to "
                          "the other host."}));
}

TEST(AppDelegateFileCopy, RefusalsComeBeforeAnyTransfer) {
  Copying c;
  auto local = c.run(c.query(Verb::upload, {"/etc/hosts"}, std::nullopt));
  ASSERT_FALSE(local);
  EXPECT_EQ(local.error(), (QueryFailure{-1708, "--tmp applies only to a terminal's orvane ssh session."}));
  c.target->endpoint = std::unexpected(QueryFailure{-1708, "busy"});
  auto busy = c.run(c.query(Verb::download, {"a"}, "/tmp"));
  ASSERT_FALSE(busy);
  EXPECT_EQ(busy.error().message, "busy");
  auto q = c.query(Verb::upload, {"a"}, "in");
  // A peer id that matches no terminal has its own code, -1728, apart from the -1708 of a refused
  // copy.
  q.peer = "ffff";
  EXPECT_EQ(c.run(q).error().code, -1728);
  // The log spans all three refusals. rfind from position 0 can match only at the start, so a
  // result of 0 means that the call begins with that word.
  for (const auto& call : c.log.calls) {
    EXPECT_NE(call.rfind("upload", 0), 0u);
    EXPECT_NE(call.rfind("download", 0), 0u);
  }
}

}  // namespace
}  // namespace orvane
