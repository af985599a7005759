#include "OrvaneApp/remote/RemoteTransfer.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <optional>
#include <thread>

#include "OrvaneApp/remote/RemoteSSH_test_util.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;
namespace RT = RemoteTransfer;

TEST(RemoteTransferArguments, VectorsTalkOnlyThroughTheControlSocket) {
  const std::vector<std::string> control{"-F", "/dev/null", "-S", "/tmp/s", "-o", "ControlMaster=no", "-o",
                                         "BatchMode=yes"};
  EXPECT_EQ(RT::controlArguments("/tmp/s"), control);
  auto expected = control;
  expected.insert(expected.end(), {"-T", std::string(RT::placeholderHost), "-oProxyCommand=x; rm -rf /"});
  // A command is one operand after the host, never read as an option.
  EXPECT_EQ(RT::sshArguments("/tmp/s", "-oProxyCommand=x; rm -rf /"), expected);
  EXPECT_TRUE(RT::placeholderHost.ends_with(".invalid"));
}

TEST(RemoteTransferFailureText, FollowsStatusAndLastLine) {
  const std::string host(RT::placeholderHost);
  struct Case {
    int32_t status;
    std::string stderrBytes;
    std::string message;
  } cases[] = {
      {255, "ssh: Could not resolve hostname " + host + ": nope\n", "The SSH connection has ended."},
      {255, "", "The SSH connection has ended."},
      {255, "Control socket connect(/s): No such file\n", "The SSH connection is unavailable: Control socket connect(/s): No such file"},
      {64, "\nfirst line\n\n  second\tline  \n\n", "second line"},
      {64, "", "The forward was refused."},
      {1, "", "The forward was refused."},
      {1, "boom\n \n", "The forward was refused: boom"},
      {-1, "x\r\n", "The forward was refused: x"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(RT::sshFailure(c.status, c.stderrBytes, "The forward was refused").message, c.message)
        << c.status << " " << c.stderrBytes;
  }
}

TEST(RemoteTransferFailureText, LastLineIsShortenedAndCleaned) {
  const std::string line = std::string(400, 'a');
  EXPECT_EQ(RT::lastLine(line + "\n"), std::string(299, 'a') + "…");
  EXPECT_EQ(RT::lastLine(std::string(300, 'b')), std::string(300, 'b'));
  // Invisible and reordering characters vanish; invalid bytes show as U+FFFD.
  EXPECT_EQ(RT::lastLine("a\u202Eb\u200Bc\xff\n"), "abc\uFFFD");
  EXPECT_EQ(RT::lastLine("\n\n"), "");
}

// A tar's closing "it failed" line gives way to the reason before it.
TEST(RemoteTransferFailureText, TheReasonStandsInPlaceOfATarsClosingLine) {
  const struct {
    std::string stderrBytes, line;
  } cases[] = {
      {"tar: a: Cannot open: Permission denied\ntar: Exiting with failure status due to previous errors\n",
       "tar: a: Cannot open: Permission denied"},
      {"bsdtar: ./b: Cannot stat: No such file or directory\nbsdtar: Error exit delayed from previous errors.\n",
       "bsdtar: ./b: Cannot stat: No such file or directory"},
      {"tar: Exiting with failure status due to previous errors\n",
       "tar: Exiting with failure status due to previous errors"},
  };
  for (const auto& c : cases) EXPECT_EQ(RT::lastLine(c.stderrBytes), c.line) << c.stderrBytes;
}

TEST(RemoteTransferPaths, AcceptOnlyAbsolutePlainPaths) {
  struct Case {
    std::string path;
    bool remote;
  } cases[] = {
      {"/", true},
      {"/" + std::string(4094, 'x'), true},
      {"/" + std::string(4095, 'x'), false},
      {"relative/path", false},
      {"", false},
      {"/ends/in/newline\n", false},
      {"/bidi\u202Ename", false},
      {"/bad\xc3", false},
      {"/with space/and 'quote'/ünï", true},
  };
  for (const auto& c : cases) EXPECT_EQ(RT::isRemotePath(c.path), c.remote) << c.path.size();
}

TEST(RemoteTransferReadPrefix, KeepsTheLimitDrainsTheRestAndNotifiesOnce) {
  int fds[2];
  ASSERT_EQ(::pipe(fds), 0);
  std::thread writer([fd = fds[1]] {
    const std::string block(50000, 'z');
    for (int i = 0; i < 5; ++i) EXPECT_EQ(::write(fd, block.data(), block.size()), 50000);
    ::close(fd);
  });
  int overflows = 0;
  const std::string kept = RT::readPrefix(fds[0], 10, [&] { ++overflows; });
  writer.join();
  ::close(fds[0]);
  EXPECT_EQ(kept, std::string(10, 'z'));
  EXPECT_EQ(overflows, 1);
}

TEST(RemoteTransferShellCommand, WrapsTheScriptInBase64) {
  const auto command = RT::shellCommand("echo \"$1\"", {"a'b"});
  EXPECT_TRUE(command.starts_with("/bin/sh -c '"));
  // Neither the script nor its argument appears in the command line.
  EXPECT_EQ(command.find("a'b"), std::string::npos);
  EXPECT_EQ(command.find("echo"), std::string::npos);
  EXPECT_EQ(RT::shellQuote("it's"), "'it'\\''s'");
}

struct RunResult {
  int32_t status = 0;
  std::string out;
  std::string err;
};

std::optional<RunResult> runAndWait(RemoteRun run, int seconds = 30) {
  struct State {
    std::optional<RunResult> result;
    int calls = 0;
  };
  // Shared, so that a completion arriving after a failed wait finds it.
  auto state = std::make_shared<State>();
  RT::run(std::move(run), [state](int32_t status, std::string out, std::string err) {
    ++state->calls;
    EXPECT_TRUE(platform::MainLoop::isMainThread());
    state->result = RunResult{status, std::move(out), std::move(err)};
  });
  if (!testing::runMainUntil([&] { return state->calls > 0; }, seconds)) return std::nullopt;
  // A second completion would show up here.
  testing::runMainUntil([] { return false; }, 0);
  EXPECT_EQ(state->calls, 1);
  return state->result;
}

TEST(RemoteTransferRun, ALaunchFailureCompletesOnTheMainQueue) {
  auto result = runAndWait({{"-V"}, "/nonexistent/ssh"});
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, -1);
  EXPECT_TRUE(result->out.empty());
  EXPECT_NE(result->err.find("/nonexistent/ssh"), std::string::npos);
}

class RemoteTransferSSH : public testing::SSHMasterTest {
 protected:
  void SetUp() override {
    SSHMasterTest::SetUp();
    if (IsSkipped()) return;
  }
  RemoteRun command(const std::string& script, const std::vector<std::string>& arguments = {}) {
    return {RT::sshArguments(master_->socket, RT::shellCommand(script, arguments)), "/usr/bin/ssh"};
  }
};

TEST_F(RemoteTransferSSH, ArgumentsReachTheScriptExactly) {
  const std::vector<std::string> arguments{"a b", "it's", "$(touch /tmp/never)", "-n", "line\nbreak", "", "ü*"};
  auto result = runAndWait(command("for a in \"$@\"; do printf '[%s]' \"$a\"; done", arguments));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 0) << result->err;
  EXPECT_EQ(result->out, "[a b][it's][$(touch /tmp/never)][-n][line\nbreak][][ü*]");
}

TEST_F(RemoteTransferSSH, StandardOutputIsCutOrRejectedAtTheLimit) {
  auto run = command("printf 1234567890123456789012345");
  run.stdoutLimit = 10;
  auto cut = runAndWait(run);
  ASSERT_TRUE(cut);
  EXPECT_EQ(cut->status, 0);
  EXPECT_EQ(cut->out, "1234567890");
  run.rejectOverflow = true;
  auto rejected = runAndWait(run);
  ASSERT_TRUE(rejected);
  EXPECT_EQ(rejected->status, -1);
  EXPECT_EQ(rejected->out, "1234567890");
}

TEST_F(RemoteTransferSSH, AReportedRefusalBecomesTheWholeMessage) {
  auto result = runAndWait(command("echo 'noise' >&2; echo \"$1 is not a folder.\" >&2; exit 64", {"/x"}));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 64);
  EXPECT_EQ(RT::sshFailure(result->status, result->err, "The upload failed").message, "/x is not a folder.");
}

TEST_F(RemoteTransferSSH, ACommandPastItsTimeOutIsEndedAndCompletesOnce) {
  auto run = command("sleep 60");
  run.timeout = 500ms;
  auto result = runAndWait(run, 20);
  ASSERT_TRUE(result) << "the time-out did not end the run";
  EXPECT_NE(result->status, 0);
}

TEST_F(RemoteTransferSSH, ADeadMasterFailsAsAnEndedConnection) {
  master_->process->terminate();
  master_->process->waitUntilExit();
  auto result = runAndWait(command("true"));
  ASSERT_TRUE(result);
  EXPECT_EQ(result->status, 255);
  const auto message = RT::sshFailure(result->status, result->err, "x").message;
  EXPECT_TRUE(message.starts_with("The SSH connection")) << message;
}

}  // namespace
}  // namespace orvane
