// A terminal's SSH session in the running application, against a real sshd
// on loopback started here with keys of its own: a program in the terminal
// starts a control master, registers it, and has the application forward
// a port of the host to this computer through it, then close the forward.
#include <nlohmann/json.hpp>

#include "OrvaneApp/display_test/LoopbackSSHD_test_util.h"

namespace orvane::testing {
namespace {

using nlohmann::json;

class RemoteSSHDisplay : public OrvaneDisplay {};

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

  x.type("$Q forward id=. target=" + std::to_string(service.port) + " close=true >$HOME/closed.txt\n");
  EXPECT_TRUE(waitFor([&] { return readFile(home / "closed.txt").find("\"ok\":true") != std::string::npos; }, 30s))
      << readFile(home / "closed.txt");
  EXPECT_TRUE(waitFor([&] { return !greeting(localPort); }, 10s)) << "the closed forward still answers";
}

}  // namespace
}  // namespace orvane::testing
