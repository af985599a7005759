/*
 * Runs remote channels over their real sockets inside one process: the test process stands in for
 * ssh, and a shell script plays the companion. A client here has the pid of the test process
 * itself, so the channel's two sets, peers and helpers, decide what it may send, and one test
 * edits them to change its role. Companions really run, so several tests keep the main loop going
 * until the channel's count of running commands changes.
 */
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "OrvaneApp/automation/PermissionsController.h"
#include "OrvaneApp/automation/PermissionsController_test_util.h"
#include "OrvaneApp/automation/QueryTransport_test_util.h"
#include "OrvaneApp/automation/RemoteChannel.h"
#include "OrvaneApp/remote/SSHSession.h"

namespace orvane::controller_test {
namespace {

namespace fs = std::filesystem;
using transport_test::Client;
using transport_test::frameOf;
using transport_test::runMainUntil;
using transport_test::ShortFolder;

// A channel whose "ssh process" is this test process, so the test's own
// connections come from a peer; the companion is a shell script.
struct RemoteFixture {
  // Members are destroyed in reverse order, so both folders outlive the controller and the channel
  // that use them.
  ShortFolder sockets;
  ShortFolder temporary;
  std::unique_ptr<Fixture> f;
  std::shared_ptr<SSHSession> session;
  std::shared_ptr<RemoteChannel> channel;

  explicit RemoteFixture(const std::string& companion = "echo out \"$@\"; echo err >&2") {
    f = std::make_unique<Fixture>(PermissionsController::Place{sockets.path, nullptr, temporary.path});
    // openRemoteChannel looks the session's pid up in this table and fails without an entry, as
    // the first test shows.
    f->processes.add(::getpid(), 1, "/usr/bin/ssh", {"ssh"});
    setCompanion(companion);
    session = SSHSession::make(::getpid(), "/tmp/none", false, "/usr/bin/ssh");
    auto opened = f->controller->openRemoteChannel(f->pane(1), session, "box");
    EXPECT_TRUE(opened) << (opened ? "" : opened.error().message);
    if (opened) channel = *opened;
  }
  ~RemoteFixture() {
    // The test may have closed the channel already, since a second close returns at once.
    if (channel) f->controller->closeRemoteChannel(channel);
  }
  void setCompanion(const std::string& body) {
    fs::path script = temporary.path / "companion";
    // The temporary stream closes the file at the end of this statement. Linux refuses to execute
    // a script that is still open for writing.
    std::ofstream(script) << "#!/bin/sh\n" << body << "\n";
    ::chmod(script.c_str(), 0700);
    // The controller gives out its process facts as const. The path is changed in place, and the
    // next launch reads it from there.
    const_cast<ProcessFacts&>(f->controller->processes()).helperPath = script.string();
  }
  // Sends one invocation and collects the stream until the server closes.
  std::vector<RemoteOutput> invoke(std::vector<std::string> arguments,
                                   std::optional<std::string> input = std::nullopt,
                                   std::optional<QueryReply>* refusal = nullptr) {
    Client client(channel->path());
    RemoteRequest request;
    request.invocation.arguments = std::move(arguments);
    // The field is set for an empty string too, so empty input stays distinct from none.
    if (input) request.invocation.stdinBase64 = Base64::encode(*input);
    client.write(frameOf(request.toJSON().dump()));
    std::vector<RemoteOutput> outputs;
    while (auto reply = client.readReply(20)) {
      // A refusal ends the collection. Without a pointer to receive it, the caller just sees the
      // outputs gathered so far.
      if (!reply->ok) {
        if (refusal) *refusal = reply;
        break;
      }
      if (reply->output) outputs.push_back(*reply->output);
    }
    return outputs;
  }
};

std::string decoded(const std::optional<std::string>& base64) {
  // A broken encoding becomes a question mark, so it shows up in a comparison where an empty
  // string could pass for an absent field.
  return base64 ? Base64::decodeStrict(*base64).value_or("?") : "";
}

TEST(RemoteChannels, OpeningFailsWhenTheSshProcessIsGoneAndLeavesNothing) {
  ShortFolder sockets;
  Fixture f(PermissionsController::Place{sockets.path, nullptr});
  auto session = SSHSession::make(::getpid(), "/tmp/none", false, "/usr/bin/ssh");
  auto opened = f.controller->openRemoteChannel(f.pane(1), session, "box");
  ASSERT_FALSE(opened);
  EXPECT_EQ(opened.error(), (QueryFailure{ReplyCode::unavailable, "The connection's ssh process is gone."}));
  EXPECT_TRUE(f.controller->remoteChannels().empty());
  // The process lookup comes before the listener is made, so no socket file appears.
  EXPECT_TRUE(fs::is_empty(sockets.path));
}

TEST(RemoteChannels, NamesSocketsAfterTheApplicationWithAFreshTag) {
  RemoteFixture r;
  auto second = r.f->controller->openRemoteChannel(r.f->pane(1), r.session, "box");
  ASSERT_TRUE(second);
  std::string a = fs::path(r.channel->path()).filename(), b = fs::path((*second)->path()).filename();
  EXPECT_NE(a, b);
  EXPECT_EQ(a.rfind(std::to_string(kApp) + "-", 0), 0u);
  // The digits of the pid, a dash, eight characters of tag and the five of the suffix.
  EXPECT_EQ(a.size(), std::to_string(kApp).size() + 1 + 8 + 5);
  // The run pairs the pid with the start time from the process table, here 7000 plus the pid.
  EXPECT_EQ(
      r.channel->program,
      (CallerIdentity::Program{
          "programs on box", {::getpid(), 7000u + static_cast<uint64_t>(::getpid())}, std::nullopt, "box"}));
  r.f->controller->closeRemoteChannel(*second);
}

TEST(RemoteChannels, PeersMaySendOnlyInvocationsAndHelpersOnlyQueries) {
  RemoteFixture r;
  {
    Client peer(r.channel->path());
    // This process is listed as a peer, so it gets past the accept check and is refused by the
    // query handler.
    peer.write(frameOf(R"({"version":2,"query":)" + TerminalQuery{}.toJSON().dump() + "}"));
    auto reply = peer.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->message, "An ssh host reaches Orvane only through its orvane command.");
  }
  // Swapping the sets turns the same pid into a companion without launching one.
  r.channel->peers.clear();
  r.channel->helpers.insert(::getpid());
  {
    Client helper(r.channel->path());
    helper.write(frameOf(R"({"version":2,"invocation":{"arguments":["ls"]}})"));
    auto reply = helper.readReply();
    ASSERT_TRUE(reply);
    EXPECT_EQ(reply->message, "Only the connection sends commands.");
  }
  {
    Client helper(r.channel->path());
    TerminalQuery whoami;
    whoami.verb = TerminalQuery::Verb::whoami;
    helper.write(frameOf(R"({"version":2,"query":)" + whoami.toJSON().dump() + "}"));
    auto reply = helper.readReply();
    ASSERT_TRUE(reply && reply->ok);
    auto info = CallerInfo::fromJSON(*QueryCodec::parse(*reply->data));
    EXPECT_EQ(info->caller, "remote");
    EXPECT_EQ(info->pane, idText(1));
  }
  // The channel stays open here; a terminal without its surface is enough for the refusal.
  r.f->pane(1)->surface = false;
  {
    Client helper(r.channel->path());
    helper.write(frameOf(R"({"version":2,"query":)" + TerminalQuery{}.toJSON().dump() + "}"));
    EXPECT_EQ(helper.readReply()->message, "This connection's terminal has closed.");
  }
  // Now the pid is in neither set, so the accept check fails and the connection ends without a
  // reply.
  r.channel->helpers.clear();
  Client stranger(r.channel->path());
  EXPECT_TRUE(stranger.sawEnd());
}

TEST(RemoteChannels, ClosingEndsStreamsQuestionsAndTheSocketOnce) {
  RemoteFixture r;
  std::vector<PermissionQuestion::Answer> answers;
  r.f->controller->requestPermission(Permissions::Permission::readPanes, r.channel->program, r.f->pane(1),
                                     std::nullopt,
                                     [&](PermissionQuestion::Answer a) { answers.push_back(a); });
  std::string path = r.channel->path();
  r.f->controller->closeRemoteChannel(r.channel);
  // The second call finds the channel gone from the list, so the streams are ended once and the
  // question gets one answer.
  r.f->controller->closeRemoteChannel(r.channel);
  EXPECT_FALSE(fs::exists(path));
  EXPECT_EQ(r.f->host->endedStreams,
            (std::vector<std::optional<CallerIdentity::Run>>{r.channel->program.run}));
  ASSERT_EQ(answers.size(), 1u);
  EXPECT_TRUE(r.f->controller->questions().empty());
  r.channel.reset();
}

TEST(RemoteInvocations, StreamOutputThenTheFileThenTheExitStatus) {
  // The script judges its own surroundings: it exits with 9 if the input, PATH or TERM differs
  // from what is expected, and with 3 otherwise. Its first cat returns only when the write end of
  // the input pipe is closed. The file is two and a half chunks long.
  RemoteFixture r(
      "cat > \"$HOME/in\"; echo \"$@\"; echo problem >&2; head -c 2621440 /dev/zero > "
      "\"$ORVANE_REMOTE_OUT/file\";"
      "printf '{\"path\":\"~/x\",\"force\":true}' > \"$ORVANE_REMOTE_OUT/manifest.json\"; "
      "[ \"$(cat \"$HOME/in\")\" = given ] && [ \"$PATH\" = /usr/bin:/bin ] && [ \"$TERM\" = dumb ] || exit "
      "9; exit 3");
  std::vector<RemoteOutput> outputs = r.invoke({"a b", "c"}, "given");
  // Three file chunks and the exit status are certain; the two output streams may arrive in any
  // number of pieces.
  ASSERT_GE(outputs.size(), 4u);
  std::string out, err;
  std::vector<size_t> chunks;
  for (const RemoteOutput& o : outputs) {
    out += decoded(o.stdoutBase64);
    err += decoded(o.stderrBase64);
    if (o.file) {
      chunks.push_back(Base64::decodeStrict(o.file->data)->size());
      EXPECT_EQ(o.file->last, chunks.size() == 3);
      EXPECT_EQ(o.file->path, "~/x");
    }
  }
  EXPECT_EQ(out, "a b c\n");
  EXPECT_EQ(err, "problem\n");
  EXPECT_EQ(chunks, (std::vector<size_t>{1048576, 1048576, 524288}));
  EXPECT_EQ(outputs.back().exit, 3);
  ASSERT_TRUE(runMainUntil([&] { return r.channel->running == 0; }));
  EXPECT_TRUE(r.channel->helpers.empty());
  auto folders = [&] {
    size_t count = 0;
    for (const auto& entry : fs::directory_iterator(r.temporary.path))
      count += entry.path().filename().string().starts_with("orvane-remote-");
    return count;
  };
  // The folder is removed by the callback handed to the pump, not by the step that lowers the
  // count, so it needs a wait of its own.
  EXPECT_TRUE(runMainUntil([&] { return folders() == 0; }));
}

TEST(RemoteInvocations, ASignalledCompanionReportsItAndAnEmptyFileIsOneChunk) {
  RemoteFixture r(
      ": > \"$ORVANE_REMOTE_OUT/file\"; echo '{\"path\":\"p\",\"force\":false}' > "
      "\"$ORVANE_REMOTE_OUT/manifest.json\"; kill -9 $$");
  std::vector<RemoteOutput> outputs = r.invoke({});
  // One empty chunk marked last, then the exit status, 9 + 128 = 137.
  ASSERT_EQ(outputs.size(), 2u);
  ASSERT_TRUE(outputs[0].file);
  EXPECT_EQ(outputs[0].file->data, "");
  EXPECT_TRUE(outputs[0].file->last);
  EXPECT_EQ(outputs[1].exit, 137);
}

TEST(RemoteInvocations, RefusesInvalidOrTooManyAndReportsACompanionThatCannotStart) {
  RemoteFixture r("exit 0");
  std::optional<QueryReply> refusal;
  // The explicit length keeps the zero byte, where a plain literal would end after the first
  // letter. An invalid command gets this message whatever the reason.
  r.invoke({std::string("a\0b", 3)}, std::nullopt, &refusal);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->message, "The command is too long.");

  // Setting the counter takes the place of four running companions. It goes back to 0 below, or
  // the next command would be refused before its launch is tried.
  r.channel->running = 4;
  refusal.reset();
  r.invoke({"x"}, std::nullopt, &refusal);
  ASSERT_TRUE(refusal);
  EXPECT_EQ(refusal->message, "This host is running 4 commands already.");
  r.channel->running = 0;

  const_cast<ProcessFacts&>(r.f->controller->processes()).helperPath = "/nonexistent/orvane";
  std::vector<RemoteOutput> outputs = r.invoke({"x"});
  ASSERT_EQ(outputs.size(), 1u);
  EXPECT_EQ(decoded(outputs[0].stderrBase64), "orvane: Orvane could not run the command.\n");
  EXPECT_EQ(outputs[0].exit, 125);
}

TEST(RemoteInvocations, AReaderThatFallsBehindHoldsTheCompanionBackAndLosesNothing) {
  // The word on stderr is written only after head has got rid of all 6291456 bytes, so its arrival
  // shows that the companion was held up and not cut short.
  RemoteFixture r("head -c 6291456 /dev/zero; echo end >&2");
  Client client(r.channel->path());
  client.write(frameOf(R"({"version":2,"invocation":{"arguments":[]}})"));
  ASSERT_TRUE(runMainUntil([&] { return r.channel->running == 1; }));
  // Unread, the stream takes a few MiB and the companion waits on its pipe.
  EXPECT_FALSE(runMainUntil([&] { return r.channel->running == 0; }, 2));
  size_t out = 0;
  std::string err;
  std::optional<int32_t> exit;
  // The exit status comes last and ends the loop. If the stream stops early, exit stays empty and
  // the check at the end fails.
  while (!exit) {
    std::optional<QueryReply> reply = client.readReply(20);
    if (!reply || !reply->output) break;
    out += decoded(reply->output->stdoutBase64).size();
    err += decoded(reply->output->stderrBase64);
    exit = reply->output->exit;
  }
  EXPECT_EQ(out, 6291456u);
  EXPECT_EQ(err, "end\n");
  EXPECT_EQ(exit, 0);
}

TEST(RemoteInvocations, TheRemoteSideLeavingTerminatesTheCompanion) {
  // exec puts sleep in the shell's place, so the termination reaches it directly. As a child it
  // could survive the shell, hold the output pipes open and keep the count at 1.
  RemoteFixture r("echo started; exec sleep 30");
  {
    Client client(r.channel->path());
    client.write(frameOf(R"({"version":2,"invocation":{"arguments":[]}})"));
    // Waiting for the first output makes sure that the companion runs before the client leaves
    // with the end of this block.
    auto first = client.readReply();
    ASSERT_TRUE(first && first->output);
    EXPECT_EQ(r.channel->running, 1);
  }
  EXPECT_TRUE(runMainUntil([&] { return r.channel->running == 0; }, 20));
}

}  // namespace
}  // namespace orvane::controller_test
