#include "OrvaneApp/jobs/TerminalContextStore.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::string kStoreNonce = "0123456789abcdef0123456789abcdef";
const std::string kNonce2 = "fedcba9876543210fedcba9876543210";
const std::string kStoreLocal = "orvane1-l-" + kStoreNonce;
const std::string kStoreRemote = "orvane1-r-" + kNonce2;
const Date kStoreTime = Date{} + 100000s;

std::string storeCommandID(const std::string& nonce, int n) { return fmt::format("orvane1-c-{}-{}", nonce, n); }

struct ContextStoreTest : ::testing::Test {
  TerminalContextStore store;
  double uptime = 10;

  bool start(const std::string& id, const std::string& metadata) {
    return store.receive("start", id, metadata, kStoreTime, uptime);
  }
  bool end(const std::string& id, const std::string& metadata = "") {
    return store.receive("end", id, metadata, kStoreTime + 1s, uptime);
  }
  // A shell of ours runs `line` and ends it with `status` after `seconds`.
  void runCommand(const std::string& shell, const std::string& nonce, int n, const std::string& line,
                  const std::string& status, double seconds) {
    start(shell, "type=shell");
    start(storeCommandID(nonce, n), "type=command;cmdline=" + line);
    uptime += seconds;
    end(storeCommandID(nonce, n), "status=" + status);
  }
};

TEST_F(ContextStoreTest, RefusesBadIdsMetadataAndActions) {
  EXPECT_TRUE(start(std::string(64, 'a'), ""));
  EXPECT_FALSE(start(std::string(65, 'a'), ""));
  EXPECT_TRUE(start("has space", ""));
  EXPECT_FALSE(start("tab\there", ""));
  EXPECT_FALSE(start("caf\u00e9", ""));
  EXPECT_FALSE(store.receive("start", "x", std::nullopt, kStoreTime, 0));
  EXPECT_FALSE(store.receive("start", "x", std::string(4096, 'a'), kStoreTime, 0));
  EXPECT_FALSE(store.receive(std::nullopt, "x", "", kStoreTime, 0));
  EXPECT_FALSE(store.receive("Start", "x", "", kStoreTime, 0));
  EXPECT_FALSE(end("never-opened"));
  EXPECT_EQ(store.stack().size(), 2u);
}

TEST_F(ContextStoreTest, HoldsAtMostThirtyTwoContextsButRestartsOpenOnes) {
  for (int i = 0; i < 32; ++i) ASSERT_TRUE(start(fmt::format("c{}", i), ""));
  EXPECT_FALSE(start("c32", ""));
  EXPECT_TRUE(start("c31", "type=vm"));
  EXPECT_TRUE(start("c3", ""));  // drops everything above it
  EXPECT_EQ(store.stack().size(), 4u);
}

TEST_F(ContextStoreTest, ParsesKnownFieldsAndUnescapes) {
  auto f = TerminalContextStore::fields(
      "cwd=/tmp\\x3bold;user=a\\x5cb;hostname=a\\x3Bb;TYPE=shell;colour=red;cmdline=x=1 y;"
      "comm=;vm;;container=a\x1b" "b;status=1;status=2");
  EXPECT_EQ(f, (std::map<std::string, std::string>{
                   {"cwd", "/tmp;old"}, {"user", "a\\b"}, {"hostname", "a\\x3Bb"}, {"cmdline", "x=1 y"}, {"status", "2"}}));
  EXPECT_TRUE(TerminalContextStore::fields("cwd=" + std::string(2049, 'a')).empty());
  EXPECT_EQ(TerminalContextStore::fields("cwd=" + std::string(2048, 'a')).size(), 1u);
}

TEST_F(ContextStoreTest, EndReportsGiveExitStatusesAndDurations) {
  struct Case {
    const char* status;
    std::optional<int> expected;
  };
  int n = 1;
  for (const auto& c : {Case{"0", 0}, Case{"007", 7}, Case{"255", 255}, Case{"256", std::nullopt},
                        Case{"-1", std::nullopt}, Case{"+1", std::nullopt}, Case{"1.0", std::nullopt}}) {
    runCommand(kStoreLocal, kStoreNonce, n++, "make", c.status, 2.5);
    ASSERT_TRUE(store.completion()) << c.status;
    EXPECT_EQ(store.completion()->status, c.expected) << c.status;
    EXPECT_DOUBLE_EQ(store.completion()->duration, 2.5);
    EXPECT_FALSE(store.completionIsRemote());
  }
  start(storeCommandID(kStoreNonce, 99), "type=command");
  uptime -= 5;
  end(storeCommandID(kStoreNonce, 99));
  EXPECT_EQ(store.completion()->duration, 0);
}

TEST_F(ContextStoreTest, CountsPromptsAfterAResultAndFlagsTheRepeat) {
  runCommand(kStoreLocal, kStoreNonce, 1, "false", "1", 1);
  EXPECT_EQ(store.shells().at(kStoreLocal).prompts, 0);
  start(kStoreLocal, "type=shell");
  EXPECT_EQ(store.shells().at(kStoreLocal).prompts, 1);
  EXPECT_FALSE(store.repeatedPrompt());
  start(kStoreLocal, "type=shell");
  EXPECT_EQ(store.shells().at(kStoreLocal).prompts, 2);
  ASSERT_TRUE(store.repeatedPrompt());
  EXPECT_EQ(store.repeatedPrompt()->id, kStoreLocal);
  start(storeCommandID(kStoreNonce, 2), "type=command");
  EXPECT_EQ(store.shells().at(kStoreLocal).prompts, 0);
  EXPECT_FALSE(store.shells().at(kStoreLocal).result);
}

TEST_F(ContextStoreTest, KeepsThirtyTwoResultsNewestFirst) {
  for (int i = 1; i <= 33; ++i) runCommand(kStoreLocal, kStoreNonce, i, fmt::format("c{}", i), "0", 1);
  auto recent = store.recentResults();
  ASSERT_EQ(recent.size(), 32u);
  EXPECT_EQ(recent.front().text, "c33");
  EXPECT_EQ(recent.back().text, "c2");
}

TEST_F(ContextStoreTest, CommandsMustCarryTheirShellsNonceAndASequenceNumber) {
  start(kStoreLocal, "type=shell;cwd=/home/u");
  for (const auto& id : {storeCommandID(kStoreNonce, 0), storeCommandID(kNonce2, 1), "orvane1-c-" + kStoreNonce + "-x",
                         "orvane1-c-" + kStoreNonce + "-18446744073709551616"}) {
    start(id, "type=command");
    EXPECT_FALSE(store.activeLocalCommand()) << id;
    EXPECT_EQ(store.stack().back().id, id);
  }
  start(kStoreLocal, "type=shell;cwd=/home/u");
  start("orvane1-c-" + kStoreNonce + "-+5", "type=command;cmdline=ls");
  ASSERT_TRUE(store.activeLocalCommand());
  EXPECT_EQ(store.activeLocalCommand()->directory, "/home/u");  // from the shell
  EXPECT_FALSE(store.activeCommand());
  EXPECT_EQ(store.runningCommands(), (std::vector<std::string>{"ls"}));
}

TEST_F(ContextStoreTest, RestartingAShellDropsItsCommandWithoutAResult) {
  start(kStoreLocal, "type=shell");
  start(storeCommandID(kStoreNonce, 1), "type=command;cmdline=vim");
  EXPECT_TRUE(start(kStoreLocal, "type=shell"));
  EXPECT_FALSE(store.completion());
  EXPECT_FALSE(store.activeLocalCommand());
  EXPECT_EQ(store.stack().size(), 1u);
}

TEST_F(ContextStoreTest, ANestedRemoteShellMarksTheCommandThatOpenedIt) {
  start(kStoreRemote, "type=shell;hostname=box");
  start(storeCommandID(kNonce2, 1), "type=command;cmdline=ssh inner");
  start("orvane1-r-" + kStoreNonce, "type=shell");
  EXPECT_TRUE(store.shells().at(kStoreRemote).command->integratedChild);
  end("orvane1-r-" + kStoreNonce);
  end(storeCommandID(kNonce2, 1), "status=0");
  ASSERT_TRUE(store.completion());
  EXPECT_TRUE(store.completionIsRemote());
  EXPECT_FALSE(store.completion()->shouldNotify());
}

TEST_F(ContextStoreTest, TaskReportsMarkOnlyTheRemoteCommand) {
  start(kStoreRemote, "type=shell");
  start(storeCommandID(kNonce2, 1), "type=command;cmdline=agent");
  store.reportTask();
  EXPECT_TRUE(store.activeCommand()->hadTasks);
  end(storeCommandID(kNonce2, 1), "status=1");
  EXPECT_FALSE(store.completion()->shouldNotify());
}

TEST_F(ContextStoreTest, FinishingLocalCommandLooksBackAFewSeconds) {
  start(kStoreLocal, "type=shell");
  start(storeCommandID(kStoreNonce, 1), "type=command;cmdline=make;cwd=/src");
  auto running = store.finishingLocalCommand(2, kStoreTime + 100s);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->text, "make");
  end(storeCommandID(kStoreNonce, 1), "status=0");  // finished at kStoreTime + 1s
  EXPECT_TRUE(store.finishingLocalCommand(2, kStoreTime + 3s));
  EXPECT_FALSE(store.finishingLocalCommand(2, kStoreTime + 3500ms));
}

TEST_F(ContextStoreTest, ProgramSkipsAssignmentsAndTakesTheFileName) {
  struct Case {
    const char* line;
    std::optional<std::string> program;
  };
  for (const auto& c : {Case{"FOO=1 BAR=2 /usr/bin/make -j", "make"}, Case{"\t ls  -la", "ls"},
                        Case{"A=1", std::nullopt}, Case{"", std::nullopt}, Case{"./a=b c", "a=b"},
                        Case{"=x vim", "=x"}}) {
    EXPECT_EQ(TerminalContextStore::program(c.line), c.program) << c.line;
  }
}

}  // namespace
}  // namespace orvane
