#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::string kOuter = "orvane1-r-0123456789abcdef0123456789abcdef";
const std::string kInner = "orvane1-r-fedcba9876543210fedcba9876543210";
const std::string kInnerCommand = "orvane1-c-fedcba9876543210fedcba9876543210-1";
const Date kRemoteTime = Date{} + 100000s;

struct RemoteContextTest : ::testing::Test {
  TerminalContextStore store;
  void start(const std::string& id, const std::string& metadata) {
    ASSERT_TRUE(store.receive("start", id, metadata, kRemoteTime, 0));
  }
  void end(const std::string& id) { ASSERT_TRUE(store.receive("end", id, "", kRemoteTime, 0)); }
};

TEST_F(RemoteContextTest, RemoteHostComesFromTheInnermostRemoteContext) {
  EXPECT_FALSE(store.remoteHost());
  EXPECT_FALSE(store.showsRemoteOutput());
  start("r", "type=remote;targethost=gw;targetuser=ops");
  EXPECT_EQ(store.remoteHost(), (TerminalContextStore::RemoteHost{"gw", "ops", std::nullopt}));
  EXPECT_TRUE(store.showsRemoteOutput());
  start(kOuter, "type=shell;user=me");
  EXPECT_FALSE(store.remoteHost());
}

TEST_F(RemoteContextTest, RemoteKindIsTheInnerShellsKnownKind) {
  start(kOuter, "type=shell;orvanekind=server");
  EXPECT_EQ(store.remoteKind(), "server");
  start(kInner, "type=shell;orvanekind=MacBook");
  EXPECT_EQ(store.remoteKind(), "macbook");
  start(kInner, "type=shell;orvanekind=router");
  EXPECT_FALSE(store.remoteKind());
}

TEST_F(RemoteContextTest, TheSessionShellTakesUploadsOnlyWhileIdleAndInPlace) {
  start(kOuter, "type=shell;orvanedrop=/up");
  start(kInner, "type=shell;cwd=~/src");
  EXPECT_FALSE(store.uploadDirectory());  // the inner shell names no drop
  EXPECT_FALSE(store.linksReachSessionHost());
  start(kInner, "type=shell;orvanedrop=/tmp/drop;cwd=~/src");
  EXPECT_EQ(store.uploadDirectory(), "/tmp/drop");
  EXPECT_FALSE(store.sessionShellDirectory());
  EXPECT_TRUE(store.linksReachSessionHost());
  start(kInner, "type=shell;orvanedrop=/tmp/drop;cwd=/srv");
  EXPECT_EQ(store.sessionShellDirectory(), "/srv");
  start("box", "type=container;container=web");
  EXPECT_FALSE(store.uploadDirectory());
  EXPECT_FALSE(store.linksReachSessionHost());
  end("box");
  EXPECT_EQ(store.uploadDirectory(), "/tmp/drop");
  start(kInnerCommand, "type=command;cmdline=vim");
  EXPECT_FALSE(store.uploadDirectory());
  EXPECT_FALSE(store.sessionShellDirectory());
}

TEST_F(RemoteContextTest, LinksReachTheHostUnlessTheCommandLeavesIt) {
  struct Case {
    const char* line;
    bool reaches;
  };
  for (const auto& c : {Case{"vim notes", true}, Case{"sudo -u root vim", false},
                        Case{"env TERM=xterm nohup /usr/bin/ssh box", false}, Case{"FOO=1 BAR=2", false},
                        Case{"'vim' x", false}, Case{"   ", false}, Case{"-- less log", true},
                        Case{"time docker ps", false}}) {
    store = {};
    start(kInner, "type=shell;orvanedrop=/d");
    start(kInnerCommand, std::string("type=command;cmdline=") + c.line);
    EXPECT_EQ(store.linksReachSessionHost(), c.reaches) << c.line;
  }
}

}  // namespace
}  // namespace orvane
