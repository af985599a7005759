/*
 * Tests the controller's own socket with the system's real process facts, so a client is judged by
 * the process it actually is. The test process belongs to no pane and is sent to D-Bus, while a
 * second run of the test program, set as a pane's foreground process, is answered as that pane's
 * program. The socket's path is taken from the settings, where it is present only while the
 * controller listens.
 */
#include <gtest/gtest.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>
#include <sstream>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"
#include "OrvaneApp/base/RemoteProcess.h"

namespace orvane::controller_test {
namespace {

namespace fs = std::filesystem;
using transport_test::Client;
using transport_test::frameOf;
using transport_test::ShortFolder;

std::string requestOf(TerminalQuery::Verb verb) {
  TerminalQuery query;
  query.verb = verb;
  return R"({"version":2,"query":)" + query.toJSON().dump() + "}";
}

// The real machine's processes: the application is this test process.
struct SocketFixture {
  ShortFolder folder;
  std::shared_ptr<FakeHost> host = std::make_shared<FakeHost>();
  std::shared_ptr<FakeWindow> window = std::make_shared<FakeWindow>();
  std::shared_ptr<TerminalSettings> settings = std::make_shared<TerminalSettings>("/usr/bin/ssh", "/d", "/k");
  std::shared_ptr<PermissionsController> controller;

  explicit SocketFixture(fs::path sockets = {}) {
    host->windows.push_back(window);
    host->active = window;
    controller = std::make_shared<PermissionsController>(
        PermissionsController::Place{sockets.empty() ? folder.path / "Sockets" : sockets, nullptr}, settings,
        host, ProcessFacts::system(nullptr));
    // The controller is built with the host, so the host can be pointed back at it only now. The
    // plain pointer adds no ownership between the two.
    host->controller = controller.get();
  }
};

TEST(PermissionsControllerSocket, AProcessOutsideEveryTerminalIsSentToDBus) {
  SocketFixture f;
  ASSERT_TRUE(f.controller->startListening());
  ASSERT_TRUE(f.settings->querySocket);
  Client client(*f.settings->querySocket);
  client.write(frameOf(requestOf(TerminalQuery::Verb::list)));
  auto reply = client.readReply();
  ASSERT_TRUE(reply);
  EXPECT_EQ(reply->code, ReplyCode::outside);
  EXPECT_EQ(reply->message, "This command does not run in a Orvane terminal; it asks through D-Bus instead.");
  f.controller->stopListening();
  EXPECT_FALSE(f.settings->querySocket);
  EXPECT_EQ(f.host->endedStreams.size(), 1u);
}

// Run as its own process by the test below: asks whoami on the socket the
// environment names and leaves the reply's body in a file.
TEST(PermissionsControllerSocketPeer, AsksWhoItIs) {
  // The variables are set only by the test that launches the peer; in an ordinary run this one
  // skips.
  const char* socket = ::getenv("ORVANE_TEST_PEER_SOCKET");
  const char* out = ::getenv("ORVANE_TEST_PEER_OUT");
  if (!socket || !out) GTEST_SKIP() << "only run as the peer of another test";
  Client client(socket);
  ASSERT_TRUE(client.connected());
  client.write(frameOf(requestOf(TerminalQuery::Verb::whoami)));
  // The body is kept undecoded, so the parent can print exactly what came when a check fails.
  std::optional<std::string> body = client.readFrame();
  ASSERT_TRUE(body);
  std::ofstream(out) << *body;
}

TEST(PermissionsControllerSocket, AChildInAPaneIsAnsweredAsThatPanesProgram) {
  SocketFixture f;
  ASSERT_TRUE(f.controller->startListening());
  const fs::path out = f.folder.path / "reply";
  RemoteProcessOptions options;
  // The peer runs alone: a shard of the test run must not hand it on, or
  // its one test falls into another shard and the peer runs nothing.
  options.environment = {"ORVANE_TEST_PEER_SOCKET=" + *f.settings->querySocket,
                         "ORVANE_TEST_PEER_OUT=" + out.string(), "GTEST_TOTAL_SHARDS=1",
                         "GTEST_SHARD_INDEX=0"};
  // The link names the running test program, so the peer is a second run of the same binary, cut
  // down to one test by the filter.
  auto child = RemoteProcess::launch(fs::read_symlink("/proc/self/exe").string(),
                                     {"--gtest_filter=PermissionsControllerSocketPeer.AsksWhoItIs"}, options);
  ASSERT_TRUE(child) << child.error();
  auto pane = f.window->add(1);
  // The pane has to claim the child before the main loop runs below and the child's query is
  // answered.
  pane->foreground = (*child)->pid();
  ASSERT_TRUE(transport_test::runMainUntil([&] { return !(*child)->isRunning(); }, 60));
  // A skipped test exits with 0 as well, so the file read below is what proves that the child
  // asked.
  EXPECT_EQ((*child)->waitUntilExit(), 0);
  std::ifstream file(out);
  std::stringstream body;
  body << file.rdbuf();
  // An unreadable body is replaced by an empty object, so the dereference holds and the next check
  // can print the body.
  auto reply = QueryReply::fromJSON(
      *QueryCodec::parse(body.str()).or_else([] { return std::optional<JsonIn>(JsonIn::object()); }));
  ASSERT_TRUE(reply && reply->ok) << body.str();
  auto info = CallerInfo::fromJSON(*QueryCodec::parse(*reply->data));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->caller, "program");
  EXPECT_EQ(info->program, "orvane_app_test");
  EXPECT_EQ(info->pane, idText(1));
  EXPECT_EQ(info->remembered, false);
}

TEST(PermissionsControllerSocket, AnUnusableFolderLeavesNoSocketAndSaysWhy) {
  ShortFolder base;
  // A plain file in the folder's place fails for every user, whereas missing permissions would not
  // stop root.
  std::ofstream(base.path / "file") << "x";
  SocketFixture f(base.path / "file");
  ::testing::internal::CaptureStderr();
  EXPECT_FALSE(f.controller->startListening());
  std::string said = ::testing::internal::GetCapturedStderr();
  // Searching backwards from position 0 matches only at the start, which leaves the reason after
  // the colon free to vary with the system.
  EXPECT_EQ(said.rfind("Orvane: the orvane command will use D-Bus: ", 0), 0u) << said;
  EXPECT_FALSE(f.settings->querySocket);
  EXPECT_FALSE(f.controller->listener());
}

}  // namespace
}  // namespace orvane::controller_test
