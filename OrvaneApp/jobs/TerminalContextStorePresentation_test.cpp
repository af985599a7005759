#include <gtest/gtest.h>

#include "OrvaneApp/jobs/TerminalContextStore.h"

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::string kPresentationNonce = "0123456789abcdef0123456789abcdef";
const std::string kPresentationLocal = "orvane1-l-" + kPresentationNonce;
const std::string kPresentationRemote = "orvane1-r-" + kPresentationNonce;
const std::string kCommand = "orvane1-c-" + kPresentationNonce + "-1";
const Date kPresentationTime = Date{} + 100000s;

struct ContextPresentationTest : ::testing::Test {
  TerminalContextStore store;
  void start(const std::string& id, const std::string& metadata, double now = 0) {
    ASSERT_TRUE(store.receive("start", id, metadata, kPresentationTime, now));
  }
  void end(const std::string& id, const std::string& metadata, double now) {
    ASSERT_TRUE(store.receive("end", id, metadata, kPresentationTime, now));
  }
  std::string headline() { return store.presentation().value().headline; }
};

TEST_F(ContextPresentationTest, LocalShellsAndTheirCommandsShowNothing) {
  EXPECT_FALSE(store.presentation());
  start(kPresentationLocal, "type=shell;cwd=/home");
  start(kCommand, "type=command;cmdline=ls");
  EXPECT_FALSE(store.presentation());
}

TEST_F(ContextPresentationTest, LabelsNamePlacesAndCollapseRepeats) {
  struct Case {
    std::vector<std::string> metadata;
    std::string headline;
  };
  for (const auto& c : std::vector<Case>{
           {{"type=container;container=web"}, "container: web"},
           {{"type=vm"}, "VM: unknown"},
           {{"type=vm;user=u"}, "VM: u"},
           {{"type=elevate;targetuser=root"}, "root"},
           {{"type=elevate"}, "elevate"},
           {{"type=shell"}, "Terminal context"},
           {{"type=remote;targethost=h;targetuser=u;hostname=x"}, "u@h"},
           {{"hostname=h", "hostname=h", "type=vm;vm=v", "hostname=h"}, "h \u2192 VM: v \u2192 h"},
       }) {
    store = {};
    start(kPresentationLocal, "type=shell");
    for (size_t i = 0; i < c.metadata.size(); ++i) start("ctx" + std::to_string(i), c.metadata[i]);
    EXPECT_EQ(headline(), c.headline) << c.metadata[0];
  }
}

TEST_F(ContextPresentationTest, LocalDetailIsDirectoryAndCommand) {
  start(kPresentationLocal, "type=shell");
  start("c1", "type=container;container=db");
  start("c2", "type=shell;cwd=/var");
  start("c3", "type=command;comm=psql");
  auto p = store.presentation().value();
  EXPECT_EQ(p.detail, "/var \u00b7 psql");
  EXPECT_FALSE(p.running);
}

TEST_F(ContextPresentationTest, ARemoteShellTellsWhatItsCommandDid) {
  start(kPresentationRemote, "type=shell;hostname=box;user=me;cwd=/srv");
  auto idle = store.presentation().value();
  EXPECT_EQ(idle.headline, "me@box \u00b7 /srv");
  EXPECT_EQ(idle.detail, "Idle");

  start(kCommand, "type=command;cmdline=make test", 10);
  auto running = store.presentation().value();
  EXPECT_EQ(running.detail, "make test \u00b7 Running");
  EXPECT_EQ(running.program, "make");
  EXPECT_TRUE(running.running);
  store.reportTask();
  EXPECT_FALSE(store.presentation()->running);

  end(kCommand, "status=0", 12.9);
  EXPECT_EQ(store.presentation()->detail, "Finished \u00b7 2s");

  start(kCommand, "type=command;cmdline=false", 20);
  end(kCommand, "status=1", 20.5);
  start(kPresentationRemote, "type=shell;hostname=box;user=me;cwd=/srv");
  auto failed = store.presentation().value();
  EXPECT_EQ(failed.detail, "Failed \u00b7 exit 1 \u00b7 0s");
  EXPECT_TRUE(failed.failed);

  start(kCommand, "type=command", 30);
  end(kCommand, "", 31);
  EXPECT_EQ(store.presentation()->detail, "Result unknown \u00b7 1s");
  EXPECT_FALSE(store.presentation()->failed);
}

TEST_F(ContextPresentationTest, AnUnrecordedCommandAboveTheRemoteShellShowsItsLine) {
  start(kPresentationRemote, "type=shell;hostname=box");
  start("other", "type=command;cmdline=top -d 1");
  auto p = store.presentation().value();
  EXPECT_EQ(p.detail, "top -d 1");
  EXPECT_EQ(p.program, "top");
}

}  // namespace
}  // namespace orvane
