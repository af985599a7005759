/*
 * Checks the static TerminalRemote operations against a RemoteFakeTerminal, whose fields decide
 * what the operations see and record what they did. The first tests need no ssh connection and
 * read answers that arrive before the call returns. The TerminalRemoteMaster tests use the master
 * connection that SSHMasterTest provides, so opening or closing a forward finishes later and the
 * test has to run the main loop until the callback has fired. A forward shows up both in the
 * session's forwards map and as a row in the terminal's records, and the tests follow it through
 * both.
 */
#include "OrvaneApp/terminal/TerminalRemote.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/terminal/TerminalRemote_test_util.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;
using testing::RemoteFakeTerminal;

// Either sign is enough by itself: remote output with no application name, or a client's name with
// remoteOutput false. "SSH" in capitals has to match too.
TEST(TerminalRemoteSession, IsRemoteByContextOrByForegroundClient) {
  RemoteFakeTerminal t;
  struct Case {
    bool remoteOutput;
    std::optional<std::string> application;
    bool remote;
  } cases[] = {
      {true, std::nullopt, true}, {false, "SSH", true}, {false, "mosh-client", true},
      {false, "et", true},        {false, "vim", false}, {false, std::nullopt, false},
  };
  for (const auto& c : cases) {
    t.remoteOutput = c.remoteOutput;
    t.application = c.application;
    EXPECT_EQ(TerminalRemote::isRemoteSession(t), c.remote) << c.application.value_or("-");
  }
}

TEST(TerminalRemoteSession, ADeadMasterIsDroppedAndABadSocketOnlyRefused) {
  RemoteFakeTerminal t;
  EXPECT_FALSE(TerminalRemote::liveSSHSocket(t));
  char pattern[] = "/tmp/orvane-term-XXXXXX";
  const fs::path folder = ::mkdtemp(pattern);
  // A plain file at the socket path exists but is no socket, so the refusal comes from the kind of
  // file and not from a missing path.
  std::ofstream(folder / "socket") << "not a socket";
  // The sleep process only lends a running process id, so the session does not look ended while
  // its socket is refused.
  auto master = RemoteProcess::launch("/bin/sleep", {"60"});
  ASSERT_TRUE(master);
  t.session = SSHSession::make((*master)->pid(), (folder / "socket").string(), false, "ssh");
  EXPECT_FALSE(TerminalRemote::liveSSHSocket(t));
  EXPECT_TRUE(t.session);
  (*master)->terminate();
  (*master)->waitUntilExit();
  // The wait above matters: only once the process is gone may the session be cleared. While it
  // ran, the same call returned no socket but left the session in place.
  EXPECT_FALSE(TerminalRemote::liveSSHSocket(t));
  EXPECT_FALSE(t.session);
  fs::remove_all(folder);
}

// Each case changes only what differs from the fake's defaults, which describe an idle shell at a
// prompt with a surface. In "own directory" the process reports no directory, so the terminal's
// own one is used. In "deleted directory" the process does report one, and the answer is an error
// although the fake's own directory "/" exists, so there is no fallback then.
TEST(TerminalRemoteCopy, EndpointNamesWhyATerminalCannotTakePart) {
  char pattern[] = "/tmp/orvane-copy-XXXXXX";
  const std::string existing = ::mkdtemp(pattern);
  // Messages name a terminal by the first seven characters of its id, here taken from the fake's
  // "0123456789abcdef".
  const std::string prefix = "0123456";
  struct Case {
    const char* name;
    std::function<void(RemoteFakeTerminal&)> setUp;
    std::variant<CopyEndpoint, std::string> expected;
  } cases[] = {
      {"idle shell", [&](RemoteFakeTerminal& t) { t.directory = existing; }, CopyEndpoint{CopyEndpointLocal{existing}}},
      {"own directory", [&](RemoteFakeTerminal& t) { t.ownDirectory = existing; }, CopyEndpoint{CopyEndpointLocal{existing}}},
      {"deleted directory", [](RemoteFakeTerminal& t) { t.directory = "/nonexistent/gone"; },
       prefix + "'s directory is unknown."},
      {"remote shell", [](RemoteFakeTerminal& t) { t.remoteOutput = true; },
       prefix + " shows a remote shell without a live orvane ssh session. Copies to a host need a connection "
                "started with 'orvane ssh' in that terminal."},
      {"no prompt", [](RemoteFakeTerminal& t) { t.prompt = false; },
       prefix + "'s shell is not at a prompt. Copies need Orvane's shell integration and an idle shell."},
      {"no surface", [](RemoteFakeTerminal& t) { t.surface = false; },
       prefix + "'s shell is not at a prompt. Copies need Orvane's shell integration and an idle shell."},
      {"program", [](RemoteFakeTerminal& t) { t.idle = false; t.program = "vim"; },
       prefix + " is running vim, not an idle local shell. Copies to another computer need a connection started "
                "with 'orvane ssh' in that terminal."},
      {"nameless", [](RemoteFakeTerminal& t) { t.idle = false; },
       prefix + " is running a program, not an idle local shell. Copies to another computer need a connection "
                "started with 'orvane ssh' in that terminal."},
  };
  for (const auto& c : cases) {
    RemoteFakeTerminal t;
    c.setUp(t);
    const auto endpoint = TerminalRemote::copyEndpoint(t);
    if (const auto* message = std::get_if<std::string>(&c.expected)) {
      // This has to stop the test, because reading error() from a result that holds a value is
      // undefined.
      ASSERT_FALSE(endpoint) << c.name;
      EXPECT_EQ(endpoint.error(), (TerminalRemoteFailure{-1708, *message})) << c.name;
    } else {
      ASSERT_TRUE(endpoint) << c.name << ": " << endpoint.error().message;
      EXPECT_EQ(*endpoint, std::get<CopyEndpoint>(c.expected)) << c.name;
    }
  }
  fs::remove(existing);
}

TEST(TerminalRemoteForward, RefusesWithoutALiveSessionAndDescribesLinks) {
  auto t = std::make_shared<RemoteFakeTerminal>();
  // The outer optional tells whether the callback ran, the inner expected what it was given.
  std::optional<std::expected<int, TerminalRemoteFailure>> result;
  TerminalRemote::forward(t, {"localhost", 3000}, std::nullopt, [&](auto r) { result = r; });
  // No main loop runs in between, so the refusal must reach the callback before forward returns.
  ASSERT_TRUE(result);
  EXPECT_EQ(result->error().message,
            "0123456 has no live orvane ssh session. Forwards need a connection started with 'orvane ssh' in that "
            "terminal.");
  EXPECT_EQ(TerminalRemote::forwardDisplay(*t, {"localhost", 3000}),
            "build.example.org:3000 · use orvane forward for a background service");
  // An active command switches the text from advice about a background service to an offer to
  // forward. With no host name it falls back to "remote", and an IPv6 address gets brackets so
  // that its colons stay apart from the port: "::1" and 80 give "[::1]:80".
  t->command = "c1";
  t->host.reset();
  EXPECT_EQ(TerminalRemote::forwardDisplay(*t, {"::1", 80}), "remote → [::1]:80 · Ctrl-click to forward and open");

  auto url = *RemoteWebURL::parse("http://localhost:3000/");
  TerminalRemote::openForwardLink(t, url, {"localhost", 3000}, true);
  t->command.reset();
  // There is no session here either, yet the expected text is about the missing command, so that
  // reason takes precedence.
  TerminalRemote::openForwardLink(t, url, {"localhost", 3000}, false);
  ASSERT_EQ(t->outcomes.size(), 2u);
  EXPECT_EQ(t->outcomes[0].first.kind, RemoteLinkOutcome::Kind::unavailable);
  EXPECT_EQ(t->outcomes[1].first,
            (RemoteLinkOutcome{RemoteLinkOutcome::Kind::deny,
                               "Start the server in the foreground, or use orvane forward for a background service."}));
}

// Gives the fake terminal a session on the fixture's real master, with the test server's own port
// on the loopback address as the target.
class TerminalRemoteMaster : public testing::SSHMasterTest {
 protected:
  void SetUp() override {
    SSHMasterTest::SetUp();
    // A skip in the base SetUp returns only from that function, so this one must leave as well
    // before it reads master_.
    if (IsSkipped()) return;
    terminal_->session = SSHSession::make(master_->process->pid(), master_->socket, false, "/usr/bin/ssh");
    target_ = {"127.0.0.1", server().port};
  }

  std::expected<int, TerminalRemoteFailure> open(std::optional<std::string> command) {
    // The callback shares ownership of the result, since it may still run after the wait below has
    // given up and this function has returned.
    auto result = std::make_shared<std::optional<std::expected<int, TerminalRemoteFailure>>>();
    TerminalRemote::forward(terminal_, target_, std::move(command), [result](auto r) { *result = r; });
    EXPECT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
    // After a timeout the caller gets a failure with code 0 instead of reading an empty optional.
    return result->value_or(std::unexpected(TerminalRemoteFailure{0, "no answer"}));
  }

  std::shared_ptr<RemoteFakeTerminal> terminal_ = std::make_shared<RemoteFakeTerminal>();
  RemoteForwardTarget target_;
};

TEST_F(TerminalRemoteMaster, OpensReusesAndClosesAForwardWithItsJobRow) {
  terminal_->command = "c1";
  auto port = open("c1");
  ASSERT_TRUE(port) << port.error().message;
  ASSERT_EQ(terminal_->records.size(), 1u);
  // Taken as a copy, because setTransferRecords replaces the vector that a reference would point
  // into.
  const auto row = terminal_->records[0];
  EXPECT_TRUE(RemoteForwardRecord::isForward(row.id));
  EXPECT_EQ(row.title, "Forward 127.0.0.1:" + std::to_string(target_.port) + " via build.example.org");
  EXPECT_EQ(row.message, "localhost:" + std::to_string(*port) + " on this computer · dismiss to close");
  EXPECT_EQ(TerminalRemote::forwardDisplay(*terminal_, target_),
            "build.example.org → 127.0.0.1:" + std::to_string(target_.port) + " → localhost:" + std::to_string(*port));

  // A request without a command reuses the forward and makes it stay.
  std::optional<std::expected<int, TerminalRemoteFailure>> again;
  // The forward is already open, so the answer comes at once with the same local port. Asking
  // without a command also clears commandID, which is why closing the forwards of "c1" afterwards
  // leaves this one alone.
  TerminalRemote::forward(terminal_, target_, std::nullopt, [&](auto r) { again = r; });
  ASSERT_TRUE(again);
  EXPECT_EQ(*again, *port);
  EXPECT_FALSE(terminal_->session->forwards.at(target_).commandID);
  TerminalRemote::closeForwards(terminal_, "c1");
  EXPECT_TRUE(terminal_->session->closingForwards.empty());

  std::optional<std::expected<void, TerminalRemoteFailure>> closed, twice;
  std::optional<std::expected<int, TerminalRemoteFailure>> during;
  // All three calls are made before the main loop runs again, so the first close is still pending
  // when the others arrive. The second close and the new request are each refused at once, with
  // different messages, while the row stays and says that it is closing.
  TerminalRemote::closeForward(terminal_, target_, [&](auto r) { closed = r; });
  TerminalRemote::closeForward(terminal_, target_, [&](auto r) { twice = r; });
  TerminalRemote::forward(terminal_, target_, std::nullopt, [&](auto r) { during = r; });
  ASSERT_TRUE(twice);
  EXPECT_EQ(twice->error().message, "Port 127.0.0.1:" + std::to_string(target_.port) + " is already being closed.");
  ASSERT_TRUE(during);
  EXPECT_EQ(during->error().message, "The forward is changing. Try again in a moment.");
  EXPECT_TRUE(terminal_->records[0].message.starts_with("Closing localhost:"));
  ASSERT_TRUE(testing::runMainUntil([&] { return closed.has_value(); }));
  EXPECT_TRUE(*closed);
  EXPECT_TRUE(terminal_->records.empty());
  EXPECT_TRUE(terminal_->session->forwards.empty());
  // Polled and not checked once, as the local port may become free a little after the close has
  // been reported.
  EXPECT_TRUE(testing::runMainUntil([&] { return RemoteForward::isFree(*port); }, 5));
}

TEST_F(TerminalRemoteMaster, ATargetThatIsNoHostIsRefusedBeforeSSHRuns) {
  // A word that starts with a dash would read as an option on an ssh command line. The refusal
  // quotes the target unchanged and leaves no row behind.
  target_ = {"-oPermitLocalCommand=yes", 80};
  auto refused = open(std::nullopt);
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error().message, "-oPermitLocalCommand=yes:80 is not a host and port that can be forwarded.");
  EXPECT_TRUE(terminal_->records.empty());
}

TEST_F(TerminalRemoteMaster, ACommandThatEndsDuringTheOpenGetsItsForwardClosed) {
  terminal_->command = "c1";
  auto result = std::make_shared<std::optional<std::expected<int, TerminalRemoteFailure>>>();
  TerminalRemote::forward(terminal_, target_, "c1", [result](auto r) { *result = r; });
  // The command changes after the request was made for "c1" and before its answer is handled. The
  // caller then gets a failure, and the forward must not outlive the command it was opened for.
  terminal_->command = "c2";
  ASSERT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
  EXPECT_EQ((*result)->error().message, "The remote command ended before the page could open.");
  // The failure can arrive before the forward is closed, so this needs a wait of its own.
  EXPECT_TRUE(testing::runMainUntil([&] { return terminal_->session->forwards.empty(); }));
  EXPECT_TRUE(terminal_->records.empty());
}

TEST_F(TerminalRemoteMaster, ALinkOpensThroughTheForwardAtItsLocalURL) {
  terminal_->command = "c1";
  const auto link = "http://127.0.0.1:" + std::to_string(target_.port) + "/status?x=1";
  TerminalRemote::openForwardLink(terminal_, *RemoteWebURL::parse(link), target_, false);
  ASSERT_TRUE(testing::runMainUntil([&] { return !terminal_->outcomes.empty(); }));
  const auto& [outcome, display] = terminal_->outcomes[0];
  EXPECT_EQ(outcome.kind, RemoteLinkOutcome::Kind::open) << outcome.text;
  const int port = terminal_->session->forwards.at(target_).localPort;
  EXPECT_EQ(outcome.text, "http://localhost:" + std::to_string(port) + "/status?x=1");
  EXPECT_EQ(display, outcome.text);
}

TEST_F(TerminalRemoteMaster, AReplacedSessionDropsForwardRowsAndALateOpenFails) {
  auto result = std::make_shared<std::optional<std::expected<int, TerminalRemoteFailure>>>();
  TerminalRemote::forward(terminal_, target_, std::nullopt, [result](auto r) { *result = r; });
  // Dropping the session while the open is under way removes the forward rows in the fake. The
  // late answer must fail and must not add a row again.
  terminal_->setSSHSession(nullptr);
  ASSERT_TRUE(testing::runMainUntil([&] { return result->has_value(); }));
  EXPECT_EQ((*result)->error().message, "The orvane ssh session has ended.");
  EXPECT_TRUE(terminal_->records.empty());
}

}  // namespace
}  // namespace orvane
