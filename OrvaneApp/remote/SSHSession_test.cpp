#include "OrvaneApp/remote/SSHSession.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <fstream>

#include "OrvaneApp/base/Uuid_test_util.h"
#include "OrvaneApp/remote/RemoteDownloadStore.h"
#include "OrvaneApp/remote/RemoteSSH_test_util.h"
#include "OrvaneApp/remote/RemoteTransfer.h"

namespace orvane {
namespace {

namespace fs = std::filesystem;

std::shared_ptr<RemoteProcess> sleeper() {
  auto process = RemoteProcess::launch("/bin/sleep", {"60"});
  EXPECT_TRUE(process);
  return process ? *process : nullptr;
}

// Sessions, their uploads and forwards, and automation clients are named
// by these: a name must not be foretold from those seen before.
TEST(SSHSessionNames, ComeFromTheKernelsGeneratorNotFromOneTheProcessCarries) {
  for (const auto& make : {std::function<std::string()>(sshSessionUUID),
                           std::function<std::string()>([] { return sshSessionRandomName(8); })}) {
    const testing::ForkedDraws draws = testing::drawInAForkedChild(make);
    ASSERT_EQ(draws.child.size(), draws.parent.size());
    EXPECT_NE(draws.child, draws.parent);
  }
  const std::string id = sshSessionUUID();
  EXPECT_TRUE(Uuid::parse(id)) << id;
  EXPECT_EQ(id[14], '4') << id;
}

TEST(SSHSessionEnd, TheMasterExitingEndsTheSessionAndRunsItsHooksInOrder) {
  auto master = sleeper();
  ASSERT_TRUE(master);
  auto session = SSHSession::make(master->pid(), "/tmp/none", false, "/usr/bin/ssh");
  std::vector<std::string> ran;
  session->onEnd = [&] { ran.push_back("onEnd"); };
  session->whenEnded([&] { ran.push_back("first"); });
  session->whenEnded([&] { ran.push_back("second"); });
  session->forwards[{"localhost", 80}] = {4000, "forward/x", std::nullopt};
  session->openingForwards.insert({"localhost", 81});
  session->closingForwards.insert({"localhost", 82});

  master->terminate();
  master->waitUntilExit();
  EXPECT_TRUE(testing::runMainUntil([&] { return !ran.empty(); }, 10));
  EXPECT_EQ(ran, (std::vector<std::string>{"onEnd", "first", "second"}));
  EXPECT_TRUE(session->forwards.empty());
  EXPECT_TRUE(session->closingForwards.empty());
  // Requests in flight find out through their terminal.
  EXPECT_EQ(session->openingForwards.size(), 1u);
  EXPECT_EQ(session->liveness(), SSHSession::Liveness::gone);
}

TEST(SSHSessionEnd, AHandlerAddedAfterTheEndRunsAtRelease) {
  auto master = sleeper();
  ASSERT_TRUE(master);
  auto session = SSHSession::make(master->pid(), "/tmp/none", false, "/usr/bin/ssh");
  session->end();
  int late = 0;
  session->whenEnded([&] { ++late; });
  platform::MainLoop::runUntilIdle();
  EXPECT_EQ(late, 0);
  session.reset();
  EXPECT_EQ(late, 1);
}

TEST(SSHSessionAgent, OnlyAChangeOfStateIsReported) {
  auto session = SSHSession::make(::getpid(), "/tmp/none", false, "/usr/bin/ssh");
  int changes = 0;
  session->onAgentChannelChange = [&] { ++changes; };
  session->setAgentChannel("pending");
  session->setAgentChannel("pending");
  session->setAgentChannel("live");
  session->setAgentChannel(std::nullopt);
  session->setAgentChannel(std::nullopt);
  EXPECT_EQ(changes, 3);
}

TEST(SSHSessionLiveness, NeedsTheMasterAndThisUsersSocket) {
  char pattern[] = "/tmp/orvane-live-XXXXXX";
  const fs::path folder = ::mkdtemp(pattern);
  std::ofstream(folder / "plain") << "x";
  auto master = sleeper();
  ASSERT_TRUE(master);
  EXPECT_EQ(SSHSession::make(master->pid(), (folder / "plain").string(), false, "ssh")->liveness(),
            SSHSession::Liveness::unusable);
  EXPECT_EQ(SSHSession::make(master->pid(), (folder / "missing").string(), false, "ssh")->liveness(),
            SSHSession::Liveness::unusable);
  master->terminate();
  master->waitUntilExit();
  EXPECT_EQ(SSHSession::make(master->pid(), (folder / "plain").string(), false, "ssh")->liveness(),
            SSHSession::Liveness::gone);
  fs::remove_all(folder);
}

struct SSHSessionDownloads : ::testing::Test {
  fs::path base;
  std::shared_ptr<RemoteDownloadStore> store;
  void SetUp() override {
    char pattern[] = "/tmp/orvane-session-XXXXXX";
    base = ::mkdtemp(pattern);
    store = std::make_shared<RemoteDownloadStore>(base / "Orvane", nullptr);
  }
  void TearDown() override { fs::remove_all(base); }
};

TEST_F(SSHSessionDownloads, EachDownloadGetsItsOwnFolderInsideTheSessionFolder) {
  auto session = SSHSession::make(::getpid(), "/tmp/none", false, "ssh");
  auto first = session->downloadDestination("build.example.org", store);
  auto second = session->downloadDestination("other", store);
  ASSERT_TRUE(first);
  ASSERT_TRUE(second);
  EXPECT_EQ(first->parent_path(), second->parent_path());
  EXPECT_NE(*first, *second);
  EXPECT_EQ(first->filename().string().size(), 8u);
  const auto sessionFolder = first->parent_path().filename().string();
  EXPECT_TRUE(sessionFolder.starts_with("build.example.org ")) << sessionFolder;
  EXPECT_EQ(sessionFolder.size(), std::string("build.example.org ").size() + 6);
  session->end();
  EXPECT_FALSE(fs::exists(first->parent_path()));
  EXPECT_FALSE(fs::exists(store->root()));
}

TEST_F(SSHSessionDownloads, WithoutAHostTheFolderIsNamedRemote) {
  auto session = SSHSession::make(::getpid(), "/tmp/none", false, "ssh");
  auto folder = session->downloadDestination(std::nullopt, store);
  ASSERT_TRUE(folder);
  EXPECT_TRUE(folder->parent_path().filename().string().starts_with("remote "));
}

class SSHSessionForwards : public testing::SSHMasterTest {};

TEST_F(SSHSessionForwards, ASharedSessionCancelsItsForwardsWhenItEnds) {
  const auto& master = master_;
  for (bool shared : {false, true}) {
    auto session = SSHSession::make(master->process->pid(), master->socket, shared, "/usr/bin/ssh");
    EXPECT_EQ(session->liveness(), SSHSession::Liveness::usable);
    std::vector<int> ports;
    for (const std::string host : {"127.0.0.1", "localhost"}) {
      const RemoteForwardTarget target{host, server().port};
      // Of the kernel's choosing: port 1 is free to root, and tests running
      // beside this one would meet on it.
      const int port = RemoteForward::freePort(0).value_or(0);
      auto status = std::make_shared<std::optional<int32_t>>();
      RemoteTransfer::run({RemoteForward::arguments(master->socket, RemoteForward::spec(port, target), false),
                           "/usr/bin/ssh"},
                          [status](int32_t s, std::string, std::string) { *status = s; });
      ASSERT_TRUE(testing::runMainUntil([&] { return status->has_value(); }));
      ASSERT_EQ(**status, 0);
      session->forwards[target] = {port, "forward/" + host, std::nullopt};
      ports.push_back(port);
    }
    session->end();
    EXPECT_TRUE(session->forwards.empty());
    // One cancel per forward, and only from a shared session; the others
    // die with their master.
    for (int port : ports) {
      EXPECT_EQ(testing::runMainUntil([&] { return RemoteForward::isFree(port); }, shared ? 10 : 1), shared)
          << "shared " << shared;
    }
  }
}

}  // namespace
}  // namespace orvane
