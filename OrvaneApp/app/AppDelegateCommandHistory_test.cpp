#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "OrvaneApp/app/AppDelegateTestFakes.h"

namespace orvane {
namespace {

using namespace testing;
using nlohmann::json;

struct Shell : SessionDesk {
  std::shared_ptr<SessionWindow> w = window();
  std::shared_ptr<SessionCanvas> canvas = w->addSpace(1);
  std::shared_ptr<SessionTerminal> t = terminal(*canvas, 1);
  TerminalRecord record = delegate->queryRecords().front();
  const std::string prefix = TerminalID::string(paneUuid(1)).substr(0, 7);

  std::expected<void, QueryFailure> insert(std::string_view text, bool run = false) {
    return delegate->insert(text, *t, record, run);
  }
  QueryResult context(int64_t at, std::optional<int64_t> recent = std::nullopt, int64_t lines = 10) {
    TerminalQuery q;
    q.verb = TerminalQuery::Verb::context;
    q.id = paneUUID(1);
    q.at = at;
    q.recent = recent;
    q.lines = lines;
    return delegate->performTerminalQuery(q, std::nullopt);
  }
};

TEST(AppDelegateCommandHistory, InsertTypesAtAPromptAndReturnRunsIt) {
  Shell s;
  ASSERT_TRUE(s.insert("make test"));
  EXPECT_EQ(s.t->typed, "make test");
  EXPECT_TRUE(s.t->keys.empty());
  ASSERT_TRUE(s.insert(" -j2", true));
  ASSERT_EQ(s.t->keys.size(), 2u);
  EXPECT_EQ(s.t->keys[0].action, PLINKET_INPUT_ACTION_PRESS);
  EXPECT_EQ(s.t->keys[1].action, PLINKET_INPUT_ACTION_RELEASE);
  for (const auto& key : s.t->keys) {
    EXPECT_EQ(key.keycode, 36u);
    EXPECT_EQ(key.unshifted_codepoint, 13u);
    EXPECT_EQ(key.mods, 0u);
    EXPECT_EQ(key.text, nullptr);
  }
}

TEST(AppDelegateCommandHistory, InsertCleansControlsAndNeedsBracketedPasteForLines) {
  Shell s;
  auto refused = s.insert("echo a\necho b");
  ASSERT_FALSE(refused);
  EXPECT_EQ(refused.error(),
            (QueryFailure{
                -1708, s.prefix + "'s shell has not enabled bracketed paste, so multi-line text would run. "
                                  "Insert one line."}));
  EXPECT_FALSE(s.insert("a\u2028b"));
  EXPECT_EQ(s.t->typed, "");
  s.t->input = TerminalInputState{true, true};
  ASSERT_TRUE(s.insert("a\r\nb\x1b[c\tq\u2028\u0085"));
  EXPECT_EQ(s.t->typed, "a \nb [c\tq\u2028 ");
}

TEST(AppDelegateCommandHistory, InsertSendsIllFormedBytesAsReplacements) {
  Shell s;
  // An overlong line feed is no line feed: without bracketed paste it is
  // typed, as U+FFFD, like every other ill-formed byte.
  ASSERT_TRUE(s.insert("a\xc0\x8a" "b\xc1\x9b\xff" "c\xed\xa0\x80"));
  EXPECT_EQ(s.t->typed, "a\ufffd\ufffdb\ufffd\ufffd\ufffdc\ufffd\ufffd\ufffd");
}

TEST(AppDelegateCommandHistory, InsertRefusesWithoutAnIdlePrompt) {
  Shell s;
  const QueryFailure notAtPrompt{
      -1708,
      s.prefix + " is not at a shell prompt. Insert needs Orvane's shell integration and an idle shell."};
  s.t->input = TerminalInputState{false, true};
  EXPECT_EQ(s.insert("ls").error(), notAtPrompt);
  s.t->input.reset();
  EXPECT_EQ(s.insert("ls").error(), notAtPrompt);
  s.t->uploading = true;
  EXPECT_EQ(s.insert("ls").error(),
            (QueryFailure{-1708, s.prefix + " is uploading dropped files; try again when the upload ends."}));
  EXPECT_EQ(s.t->typed, "");
}

TEST(AppDelegateCommandHistory, MissingCommandsNameTheirPosition) {
  Shell s;
  s.t->inputs = std::string("\0make\0ls\0", 9);
  auto three = s.context(3);
  ASSERT_FALSE(three);
  EXPECT_EQ(three.error(),
            (QueryFailure{-1708, s.prefix + " shows fewer than 3 completed commands. List them with "
                                            "'orvane context --last 3'."}));
  s.t->inputs = std::string("\0", 1);
  auto none = s.context(1);
  ASSERT_FALSE(none);
  EXPECT_EQ(none.error(),
            (QueryFailure{-1708, s.prefix + " shows no completed command. Context needs Orvane's shell "
                                            "integration and the command still on screen."}));
  s.t->inputs.reset();
  auto unreadable = s.context(1);
  ASSERT_FALSE(unreadable);
  EXPECT_EQ(unreadable.error().code, -10003);
}

TEST(AppDelegateCommandHistory, RecentListsTheCompletedCommandsNewestFirst) {
  Shell s;
  s.t->running = {"sleep 100"};
  s.t->input = TerminalInputState{false, false};
  s.t->inputs = std::string("sleep 100\0make\0ls\0pwd\0", 22);
  const auto finished = std::chrono::sys_days{std::chrono::year{2026} / 3 / 1} + std::chrono::hours{9};
  s.t->results = {{"make", 2, 1.2345, finished, "/src"}};
  auto listed = s.context(1, 5);
  ASSERT_TRUE(listed) << listed.error().message;
  EXPECT_TRUE(s.log.has("inputs 7"));  // 5 + 1 running + 1
  const auto reply = json::parse(*listed);
  ASSERT_EQ(reply["commands"].size(), 3u);
  EXPECT_EQ(reply["commands"][0]["at"], 1);
  EXPECT_EQ(reply["commands"][0]["command"], "make");
  EXPECT_EQ(reply["commands"][0]["exitCode"], 2);
  EXPECT_EQ(reply["commands"][0]["durationMs"], 1235);
  EXPECT_EQ(reply["commands"][0]["finishedAt"], "2026-03-01T09:00:00Z");
  EXPECT_EQ(reply["commands"][2]["at"], 3);
  EXPECT_EQ(reply["commands"][2]["command"], "pwd");
  EXPECT_TRUE(reply["commands"][2]["exitCode"].is_null());
}

TEST(AppDelegateCommandHistory, ContextReadsOneCommandWithItsDetails) {
  Shell s;
  s.t->inputs = std::string("\0make\0", 6);
  s.t->command = TerminalCommandRead{true, true, "make\n", "line 31\nline 40\n"};
  s.t->results = {{"make all", 0, 2.0, {}, "/src"}};  // another command than the one on screen
  auto read = s.context(1, std::nullopt, 10);
  ASSERT_TRUE(read) << read.error().message;
  EXPECT_TRUE(s.log.has("command 0 10 1"));
  auto reply = json::parse(*read);
  EXPECT_EQ(reply["command"], "make");
  EXPECT_EQ(reply["output"], "line 31\nline 40");
  EXPECT_EQ(reply["truncated"], true);
  EXPECT_TRUE(reply["exitCode"].is_null());
  EXPECT_TRUE(reply["finishedAt"].is_null());

  // Without shell-reported results the terminal's last command fills in,
  // but never for a remote shell.
  s.t->results.clear();
  s.t->last = TerminalLastCommand{1, 250, {}};
  reply = json::parse(*s.context(1));
  EXPECT_EQ(reply["exitCode"], 1);
  EXPECT_EQ(reply["durationMs"], 250);
  EXPECT_TRUE(reply["workingDirectory"].is_null());
  s.t->remoteShell = true;
  EXPECT_TRUE(json::parse(*s.context(1))["exitCode"].is_null());

  s.t->command->found = false;
  EXPECT_EQ(s.context(1).error().code, -1708);
}

}  // namespace
}  // namespace orvane
