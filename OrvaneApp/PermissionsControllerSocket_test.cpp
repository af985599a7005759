/*
 * Runs a real PermissionsController behind a real Unix socket, with a fake host and window around
 * it. The tests ask from this process, which belongs to no pane, and from a forked child
 * registered as a pane's foreground program. A third test gives the controller a path where no
 * socket folder can be made. Each test must call startListening() before it looks at
 * settings->querySocket, which holds the path only while the controller listens.
 */
#include <sys/socket.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <fstream>
#include <iostream>

#include <gtest/gtest.h>

#include "OrvaneApp/PermissionsController.h"
#include "OrvaneApp/PermissionsController_test_util.h"
#include "OrvaneApp/QueryTransport_test_util.h"

namespace orvane::controller_test {
namespace {

namespace fs = std::filesystem;
using transport_test::Client;
using transport_test::frameOf;
using transport_test::ShortFolder;

// Builds the request envelope by hand around the query's own JSON, so the protocol version sent
// here is fixed at 2.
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

  // Without an argument the sockets go in a folder under this fixture's own ShortFolder; a test
  // passes its own path to make listening fail.
  explicit SocketFixture(fs::path sockets = {}) {
    host->windows.push_back(window);
    host->active = window;
    controller = std::make_shared<PermissionsController>(
        PermissionsController::Place{sockets.empty() ? folder.path / "Sockets" : sockets, nullptr}, settings, host,
        ProcessFacts::system(std::nullopt));
    // Set last because the controller needs the host for its construction. The pointer is bare and
    // does not keep the controller alive.
    host->controller = controller.get();
  }
};

// The caller is the test process itself and no pane was added, so the reply must be the outside
// code with its sentence. Stopping must then clear the published path and end streams once on the
// host.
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

TEST(PermissionsControllerSocket, AChildInAPaneIsAnsweredAsThatPanesProgram) {
  SocketFixture f;
  ASSERT_TRUE(f.controller->startListening());
  // The path and the framed request are made before the fork, so the child has no strings to build
  // and can keep to system calls.
  const std::string path = *f.settings->querySocket;
  const std::string request = frameOf(requestOf(TerminalQuery::Verb::whoami));
  int result[2];
  ASSERT_EQ(::pipe(result), 0);
  pid_t child = ::fork();
  if (child == 0) {
    // Only plain calls here: connect, ask, pass the reply up, leave.
    ::close(result[0]);
    int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    std::memcpy(address.sun_path, path.c_str(), path.size());
    // Each failing step leaves with its own exit code: 2 for connect, 3 for a short write of the
    // request, 4 for a short write up the pipe.
    if (::connect(fd, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0) ::_exit(2);
    if (::write(fd, request.data(), request.size()) != static_cast<ssize_t>(request.size())) ::_exit(3);
    char buffer[4096];
    ssize_t n;
    // Copies the reply until the server closes the connection or reading fails. _exit then skips
    // the test process's exit handlers and buffered output, which the child inherited.
    while ((n = ::read(fd, buffer, sizeof buffer)) > 0)
      if (::write(result[1], buffer, static_cast<size_t>(n)) != n) ::_exit(4);
    ::_exit(0);
  }
  ::close(result[1]);
  auto pane = f.window->add(1);
  // The child's pid exists only after the fork, so the pane can be tied to it only here.
  pane->foreground = child;
  // Reads the reply from the pipe, not from a socket: the frame arrives as the child relayed it,
  // so the usual reader can decode it.
  Client reader(result[0]);
  auto reply = reader.readReply();
  int status = 0;
  ::waitpid(child, &status, 0);
  // Checked after waitpid, so a failed assertion does not leave the child unreaped.
  ASSERT_TRUE(reply);
  ASSERT_TRUE(reply->ok) << reply->message.value_or("");
  auto info = CallerInfo::fromJSON(*QueryCodec::parse(*reply->data));
  ASSERT_TRUE(info);
  EXPECT_EQ(info->caller, "program");
  EXPECT_EQ(info->pane, idText(1));
  EXPECT_EQ(info->remembered, false);
}

TEST(PermissionsControllerSocket, AnUnusableFolderLeavesNoSocketAndSaysWhy) {
  ShortFolder base;
  // A regular file stands where the socket folder should be, so no folder can be made or used at
  // that path.
  std::ofstream(base.path / "file") << "x";
  SocketFixture f(base.path / "file");
  testing::internal::CaptureStderr();
  EXPECT_FALSE(f.controller->startListening());
  std::string said = testing::internal::GetCapturedStderr();
  // rfind with position 0 matches at the start only, so this tests the prefix and leaves the
  // reason after it open.
  EXPECT_EQ(said.rfind("Orvane: the orvane command will use D-Bus: ", 0), 0u) << said;
  EXPECT_FALSE(f.settings->querySocket);
  EXPECT_FALSE(f.controller->listener());
}

}  // namespace
}  // namespace orvane::controller_test
