#include "OrvaneApp/jobs/TerminalContextStore.h"

#include <gtest/gtest.h>

#include <fmt/format.h>

namespace orvane {
namespace {

using namespace std::chrono_literals;

const std::string kNonce = "0123456789abcdef0123456789abcdef";
const std::string kNonce2 = "fedcba9876543210fedcba9876543210";
const std::string kLocal = "orvane1-l-" + kNonce;
const std::string kRemote = "orvane1-r-" + kNonce2;
const Date kT = Date{} + 100000s;

std::string commandID(const std::string& nonce, int n) { return fmt::format("orvane1-c-{}-{}", nonce, n); }

struct ContextStoreTest : ::testing::Test {
  TerminalContextStore store;
  double uptime = 10;

  bool start(const std::string& id, const std::string& metadata) {
    return store.receive("start", id, metadata, kT, uptime);
  }
  bool end(const std::string& id, const std::string& metadata = "") {
    return store.receive("end", id, metadata, kT + 1s, uptime);
  }
  // A shell of ours runs `line` and ends it with `status` after `seconds`.
  void runCommand(const std::string& shell, const std::string& nonce, int n, const std::string& line,
                  const std::string& status, double seconds) {
    start(shell, "type=shell");
    start(commandID(nonce, n), "type=command;cmdline=" + line);
    uptime += seconds;
    end(commandID(nonce, n), "status=" + status);
  }
};

TEST_F(ContextStoreTest, RefusesBadIdsMetadataAndActions) {
  EXPECT_TRUE(start(std::string(64, 'a'), ""));
  EXPECT_FALSE(start(std::string(65, 'a'), ""));
  EXPECT_TRUE(start("has space", ""));
  EXPECT_FALSE(start("tab\there", ""));
  EXPECT_FALSE(start("caf\u00e9", ""));
  EXPECT_FALSE(store.receive("start", "x", std::nullopt, kT, 0));
  EXPECT_FALSE(store.receive("start", "x", std::string(4096, 'a'), kT, 0));
  EXPECT_FALSE(store.receive(std::nullopt, "x", "", kT, 0));
  EXPECT_FALSE(store.receive("Start", "x", "", kT, 0));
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
    runCommand(kLocal, kNonce, n++, "make", c.status, 2.5);
    ASSERT_TRUE(store.completion()) << c.status;
    EXPECT_EQ(store.completion()->status, c.expected) << c.status;
    EXPECT_DOUBLE_EQ(store.completion()->duration, 2.5);
    EXPECT_FALSE(store.completionIsRemote());
  }
  start(commandID(kNonce, 99), "type=command");
  uptime -= 5;
  end(commandID(kNonce, 99));
  EXPECT_EQ(store.completion()->duration, 0);
}

TEST_F(ContextStoreTest, CountsPromptsAfterAResultAndFlagsTheRepeat) {
  runCommand(kLocal, kNonce, 1, "false", "1", 1);
  EXPECT_EQ(store.shells().at(kLocal).prompts, 0);
  start(kLocal, "type=shell");
  EXPECT_EQ(store.shells().at(kLocal).prompts, 1);
  EXPECT_FALSE(store.repeatedPrompt());
  start(kLocal, "type=shell");
  EXPECT_EQ(store.shells().at(kLocal).prompts, 2);
  ASSERT_TRUE(store.repeatedPrompt());
  EXPECT_EQ(store.repeatedPrompt()->id, kLocal);
  start(commandID(kNonce, 2), "type=command");
  EXPECT_EQ(store.shells().at(kLocal).prompts, 0);
  EXPECT_FALSE(store.shells().at(kLocal).result);
}

TEST_F(ContextStoreTest, KeepsThirtyTwoResultsNewestFirst) {
  for (int i = 1; i <= 33; ++i) runCommand(kLocal, kNonce, i, fmt::format("c{}", i), "0", 1);
  auto recent = store.recentResults();
  ASSERT_EQ(recent.size(), 32u);
  EXPECT_EQ(recent.front().text, "c33");
  EXPECT_EQ(recent.back().text, "c2");
}

TEST_F(ContextStoreTest, CommandsMustCarryTheirShellsNonceAndASequenceNumber) {
  start(kLocal, "type=shell;cwd=/home/u");
  for (const auto& id : {commandID(kNonce, 0), commandID(kNonce2, 1), "orvane1-c-" + kNonce + "-x",
                         "orvane1-c-" + kNonce + "-18446744073709551616"}) {
    start(id, "type=command");
    EXPECT_FALSE(store.activeLocalCommand()) << id;
    EXPECT_EQ(store.stack().back().id, id);
  }
  start(kLocal, "type=shell;cwd=/home/u");
  start("orvane1-c-" + kNonce + "-+5", "type=command;cmdline=ls");
  ASSERT_TRUE(store.activeLocalCommand());
  EXPECT_EQ(store.activeLocalCommand()->directory, "/home/u");  // from the shell
  EXPECT_FALSE(store.activeCommand());
  EXPECT_EQ(store.runningCommands(), (std::vector<std::string>{"ls"}));
}

TEST_F(ContextStoreTest, RestartingAShellDropsItsCommandWithoutAResult) {
  start(kLocal, "type=shell");
  start(commandID(kNonce, 1), "type=command;cmdline=vim");
  EXPECT_TRUE(start(kLocal, "type=shell"));
  EXPECT_FALSE(store.completion());
  EXPECT_FALSE(store.activeLocalCommand());
  EXPECT_EQ(store.stack().size(), 1u);
}

TEST_F(ContextStoreTest, ANestedRemoteShellMarksTheCommandThatOpenedIt) {
  start(kRemote, "type=shell;hostname=box");
  start(commandID(kNonce2, 1), "type=command;cmdline=ssh inner");
  start("orvane1-r-" + kNonce, "type=shell");
  EXPECT_TRUE(store.shells().at(kRemote).command->integratedChild);
  end("orvane1-r-" + kNonce);
  end(commandID(kNonce2, 1), "status=0");
  ASSERT_TRUE(store.completion());
  EXPECT_TRUE(store.completionIsRemote());
  EXPECT_FALSE(store.completion()->shouldNotify());
}

TEST_F(ContextStoreTest, TaskReportsMarkOnlyTheRemoteCommand) {
  start(kRemote, "type=shell");
  start(commandID(kNonce2, 1), "type=command;cmdline=agent");
  store.reportTask();
  EXPECT_TRUE(store.activeCommand()->hadTasks);
  end(commandID(kNonce2, 1), "status=1");
  EXPECT_FALSE(store.completion()->shouldNotify());
}

TEST_F(ContextStoreTest, FinishingLocalCommandLooksBackAFewSeconds) {
  start(kLocal, "type=shell");
  start(commandID(kNonce, 1), "type=command;cmdline=make;cwd=/src");
  auto running = store.finishingLocalCommand(2, kT + 100s);
  ASSERT_TRUE(running);
  EXPECT_EQ(running->text, "make");
  end(commandID(kNonce, 1), "status=0");  // finished at kT + 1s
  EXPECT_TRUE(store.finishingLocalCommand(2, kT + 3s));
  EXPECT_FALSE(store.finishingLocalCommand(2, kT + 3500ms));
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
